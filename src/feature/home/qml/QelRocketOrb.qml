import QtQuick
import QtQuick.Shapes
import Qel.Ui
import Qel.Home

// The launch button: a rocket on the ground (idle), igniting while the
// tunnel switches, flying in orbit while connected. The scene runs on a 9 s
// cycle only while it moves and motion is allowed; it stops where it is and
// continues from there, so an idle screen draws nothing. A press shrinks
// the disc; a completed tap (or Space/Enter) reports `tapped`.
Item {
    id: orb
    property string phase: "idle"
    property string label
    property real size: 236
    // The scene time in seconds; set it to picture a moment.
    property real time: 0
    // Where the parts that change every frame draw: an item laid over a
    // cached picture of the page, so their motion never redraws the page
    // into it. Without one they draw in the orb itself.
    property Item stage: null
    signal tapped()

    // Still when hidden: the window closed to the tray or minimised counts too.
    readonly property bool moving: phase !== "idle" && Motion.running
    readonly property real discSize: size * 0.66
    readonly property bool orbit: phase === "orbit"

    implicitWidth: size
    implicitHeight: size
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: orb.tapped()
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            orb.tapped()
    }

    RocketSceneState {
        id: scene
        phase: orb.phase
        time: orb.time
    }

    // In orbit everything moves slowly (a turn in 9 s, a swell in 3 s): a
    // new picture at least 25 ms after the last carries it smoothly, on a
    // 60 Hz screen every second frame, and the frames between draw nothing.
    // The igniting arc spins fast but lasts only while the tunnel switches,
    // whose steps share this thread with the frames: it takes every second
    // frame too, which keeps it smooth and halves what the switch waits
    // behind. The scene always moves by the time that passed.
    FrameAnimation {
        readonly property real least: 0.025
        property real due: 0
        running: orb.moving
        onTriggered: {
            due += frameTime
            if (due < least)
                return
            orb.time = (orb.time + due) % 9
            due = 0
        }
    }

    // What stands still draws here, in the orb: on the home page that is
    // inside the page's cached picture. The swelling ring's fill inside the
    // inner ring keeps its middle strength there.
    Rectangle {
        anchors.centerIn: parent
        width: orb.size - 52
        height: width
        radius: width / 2
        color: Theme.alpha(scene.ringColour, 0.06)
    }
    Rectangle {
        anchors.centerIn: parent
        width: orb.size - 52
        height: width
        radius: width / 2
        color: Theme.alpha(scene.ringColour, 0.07)
        border.width: 1
        border.color: Theme.alpha(scene.ringColour, 0.24)
    }

    Item {
        id: discArea
        anchors.centerIn: parent
        width: orb.discSize
        height: orb.discSize
        scale: press.pressed ? 0.96 : 1
        Behavior on scale {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 150 }
        }

        // Shadows: a halo in orbit, and the glow below the disc.
        Item {
            id: halo
            anchors.fill: parent
            anchors.margins: -4
            visible: orb.orbit
        }
        DropShadowBox {
            target: halo
            radius: halo.width / 2
            shadow: ({ color: Theme.alpha(Theme.teal, 0.35), offsetX: 0, offsetY: 0, blur: 8 })
        }
        Item {
            id: glowShape
            anchors.fill: parent
            anchors.margins: 10
        }
        DropShadowBox {
            target: glowShape
            radius: glowShape.width / 2
            shadow: ({ color: orb.orbit ? Theme.alpha(Theme.teal, 0.5) : Theme.alpha(Theme.indigo, 0.7),
                       offsetX: 0, offsetY: 18, blur: 36 })
        }

        GradientRect {
            anchors.fill: parent
            radius: width / 2
            gradient: Theme.accentGradient
        }
        MouseArea {
            id: press
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: orb.tapped()
        }
    }

    // What moves draws on the stage, kept over the orb: the swelling ring
    // around the inner one, the arc or the orbit, and the disc's sky and
    // rocket (with the focus ring over them).
    Follower {
        parent: orb.stage ? orb.stage : orb
        target: orb
        visible: orb.visible

        Rectangle {
            // The ring's fill from the inner ring out, 1 px short of its rim.
            anchors.centerIn: parent
            width: orb.size * (1 + 0.03 * scene.pulse) - 2
            height: width
            radius: width / 2
            color: "transparent"
            border.width: (width - (orb.size - 52)) / 2
            border.color: Theme.alpha(scene.ringColour, 0.05 + 0.02 * scene.pulse)
        }
        Rectangle {
            anchors.centerIn: parent
            width: orb.size * (1 + 0.03 * scene.pulse)
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Theme.alpha(scene.ringColour, 0.18)
        }
        RocketPainting {
            anchors.centerIn: parent
            visible: orb.phase === "igniting"
            width: orb.size - 26
            height: width
            kind: RocketPainting.Arc
            rotation: scene.arcTurn
        }
        Item {
            // The orbit: 72 dots round it and the satellite at its top,
            // turning as one. Small parts: a frame shades the dots and the
            // satellite, not a square picture of the whole ring.
            id: orbit
            anchors.centerIn: parent
            visible: orb.orbit
            width: orb.size * 0.89
            height: width
            rotation: scene.orbitTurn
            Repeater {
                model: orbit.visible ? 72 : 0
                Rectangle {
                    required property int index
                    readonly property real angle: 2 * Math.PI * index / 72
                    x: orbit.width / 2 * (1 + Math.cos(angle)) - 0.9
                    y: orbit.height / 2 * (1 + Math.sin(angle)) - 0.9
                    width: 1.8
                    height: 1.8
                    radius: 0.9
                    antialiasing: true
                    color: Theme.alpha(Theme.teal, 0.45)
                }
            }
            // The satellite's glow: a soft disc of radius 9 blurred by 10.
            Shape {
                x: orbit.width / 2 - 19
                y: -19
                width: 38
                height: 38
                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: 19
                        centerY: 19
                        centerRadius: 19
                        focalX: 19
                        focalY: 19
                        GradientStop { position: 0; color: Theme.alpha(Theme.teal, 0.35) }
                        GradientStop { position: 9 / 19; color: Theme.alpha(Theme.teal, 0.2) }
                        GradientStop { position: 1; color: Theme.alpha(Theme.teal, 0) }
                    }
                    PathAngleArc {
                        centerX: 19
                        centerY: 19
                        radiusX: 19
                        radiusY: 19
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }
            Rectangle {
                x: orbit.width / 2 - 5
                y: -5
                width: 10
                height: 10
                radius: 5
                antialiasing: true
                color: Theme.teal
            }
        }
        Item {
            anchors.centerIn: parent
            width: orb.discSize
            height: orb.discSize
            scale: discArea.scale
            RocketPainting {
                anchors.fill: parent
                kind: RocketPainting.Disc
                phase: orb.phase
                time: orb.time
            }
            QelFocusRing {
                cornerRadius: width / 2
                visible: orb.activeFocus
            }
        }
    }
}
