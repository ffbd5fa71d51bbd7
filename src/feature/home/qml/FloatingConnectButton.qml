import QtQuick
import Qel.Ui
import Qel.Home

// The compact connect bar that rises from the bottom once the launch orb is
// scrolled out of sight: the line's flag, the status and live speeds, and a
// round connect button. Hidden, it sits 1.4 of its height lower, fully
// transparent, and takes no input.
Item {
    id: bar
    required property HomeConnectionModel model
    // What the bar blurs behind itself.
    property Item backdrop
    readonly property bool shown: model.barShown
    readonly property int motionMs: Theme.reduceMotion ? 0 : 300
    readonly property bool orbit: model.phase === "orbit"
    readonly property bool igniting: model.phase === "igniting"

    implicitHeight: 68
    enabled: shown
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: bar.motionMs; easing.type: Easing.OutCubic }
    }
    transform: Translate {
        id: slide
        y: bar.shown ? 0 : bar.height * 1.4
        Behavior on y {
            NumberAnimation { duration: bar.motionMs; easing.type: Easing.OutCubic }
        }
    }

    Item {
        id: shadowShape
        x: 14
        y: 14
        width: bar.width - 28
        height: bar.height - 28
    }
    DropShadowBox {
        target: shadowShape
        radius: height / 2
        shadow: ({ color: Theme.isDark ? Theme.alpha(Theme.black, 0.4) : Theme.alpha(Theme.textPrimary, 0.18),
                   offsetX: 0, offsetY: 16, blur: 40 })
    }

    // The page behind, blurred, inside the bar's rounded shape: taken at an
    // eighth of the bar's size and stretched back over it, which softens it
    // as much as the surface in front lets show, without a blur pass.
    ShaderEffectSource {
        id: behind
        objectName: "barBackdrop"
        anchors.fill: parent
        visible: false
        live: bar.visible
        sourceItem: bar.backdrop
        textureSize: Qt.size(Math.max(1, Math.ceil(width / 8)), Math.max(1, Math.ceil(height / 8)))
        // A mapping is no dependency of a binding: name everything that
        // moves the bar over its backdrop, or the blur keeps showing the
        // part of the page that lay behind the bar before it was placed.
        sourceRect: {
            if (!bar.backdrop)
                return Qt.rect(0, 0, 0, 0)
            void [bar.x, bar.y, bar.width, bar.height, slide.y, bar.backdrop.x, bar.backdrop.y]
            return bar.mapToItem(bar.backdrop, 0, 0, bar.width, bar.height)
        }
    }
    RoundedTexture {
        objectName: "barFrost"
        anchors.fill: parent
        visible: bar.backdrop !== null
        source: behind
        radius: height / 2
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(Theme.surface, 0.9)
        border.width: 1
        border.color: Theme.border
    }

    QelFlag {
        id: flag
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        isoCode: bar.model.flagCode
        size: 30
    }
    Column {
        anchors.left: flag.right
        anchors.leftMargin: 12
        anchors.right: button.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Row {
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: bar.orbit ? Theme.green : bar.igniting ? Theme.indigo : Theme.rose
                Rectangle {
                    anchors.centerIn: parent
                    visible: bar.orbit
                    width: 16
                    height: 16
                    radius: 8
                    color: Theme.alpha(Theme.green, 0.25)
                    z: -1
                }
            }
            Text {
                objectName: "barStatus"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: bar.model.barStatus
                font: Kit.textStyle(Theme.bodyStrong, 14, 700)
                color: Theme.textPrimary
            }
        }
        QelTickingText {
            objectName: "barSpeed"
            // Laid out only while the bar shows: its arrows are in none of
            // the Latin faces, and finding them loads a CJK face that an
            // English home would otherwise keep mapped for nothing.
            text: bar.visible ? bar.model.speedLine : ""
            font: Kit.textStyle(Theme.label, 12, 500)
            color: Theme.textMuted
        }
    }

    QelPressable {
        id: button
        objectName: "barConnectButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        radius: 24
        inkColor: Theme.white
        accessibleName: bar.model.orbLabel
        onClicked: bar.model.barLaunch()

        // Connected, the face and its glow turn from the accent to the teal
        // gradient (top-left to bottom-right) over the bar's 300 ms.
        DropShadowBox {
            target: buttonFace
            radius: 24
            shadow: ({ color: Theme.alpha(Theme.indigo, 0.8), offsetX: 0, offsetY: 8, blur: 18 })
            opacity: 1 - connectedFace.opacity
        }
        DropShadowBox {
            target: buttonFace
            radius: 24
            shadow: ({ color: Theme.alpha(Theme.green, 0.8), offsetX: 0, offsetY: 8, blur: 18 })
            opacity: connectedFace.opacity
        }
        Item {
            id: buttonFace
            anchors.fill: parent
            anchors.margins: 8
        }
        GradientRect {
            anchors.fill: parent
            radius: 24
            gradient: Theme.accentGradient
            opacity: 1 - connectedFace.opacity
        }
        GradientRect {
            id: connectedFace
            objectName: "barConnectedFace"
            anchors.fill: parent
            radius: 24
            gradient: Kit.tierGradient(1)
            opacity: bar.orbit ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: bar.motionMs }
            }
        }
        AppIcon {
            anchors.centerIn: parent
            visible: !bar.igniting
            name: "power_settings_new"
            size: 22
            color: Theme.white
        }
        AppIcon {
            anchors.centerIn: parent
            visible: bar.igniting
            name: "sync"
            size: 22
            color: Theme.white
            RotationAnimation on rotation {
                running: bar.igniting && bar.Motion.running
                from: 0
                to: 360
                duration: 1100
                loops: Animation.Infinite
            }
        }
    }
}
