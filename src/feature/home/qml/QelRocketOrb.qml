import QtQuick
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

    FrameAnimation {
        running: orb.moving
        onTriggered: orb.time = (orb.time + frameTime) % 9
    }

    Rectangle {
        id: outer
        anchors.centerIn: parent
        width: orb.size
        height: orb.size
        radius: width / 2
        color: Theme.alpha(scene.ringColour, 0.05 + 0.02 * scene.pulse)
        border.width: 1
        border.color: Theme.alpha(scene.ringColour, 0.18)
        scale: 1 + 0.03 * scene.pulse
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
    RocketPainting {
        anchors.centerIn: parent
        visible: orb.phase === "igniting"
        width: orb.size - 26
        height: width
        kind: RocketPainting.Arc
        rotation: scene.arcTurn
    }
    RocketPainting {
        anchors.centerIn: parent
        visible: orb.orbit
        // Room beyond the ring for the satellite's glow.
        margin: 20
        width: orb.size * 0.89 + 2 * margin
        height: width
        kind: RocketPainting.Orbit
        rotation: scene.orbitTurn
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
        MouseArea {
            id: press
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: orb.tapped()
        }
    }
}
