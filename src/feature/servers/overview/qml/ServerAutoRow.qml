import QtQuick
import Qel.Ui

// The automatic choice: a bolt on the accent gradient, its title and line,
// and the radio mark. Selected, it carries an accent border and glow.
Item {
    id: root
    property bool selected: false
    property bool busy: false

    signal chosen()

    implicitHeight: Math.max(72, texts.implicitHeight + 28)

    // The resting shadow and the selected glow cross over 180 ms with the border.
    DropShadowBox {
        target: card
        shadow: Theme.panelShadow
        radius: card.radius
        opacity: 1 - glow.opacity
    }
    DropShadowBox {
        id: glow
        target: card
        shadow: Theme.glow(Theme.accent)
        radius: card.radius
        opacity: root.selected ? 1 : 0
        Behavior on opacity {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 180 }
        }
    }

    QelPressable {
        id: card
        objectName: "autoRow"
        anchors.fill: parent
        radius: 18
        busy: root.busy
        accessibleName: Texts.t.text("servers.autoSelect")
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: root.selected
        Accessible.description: Texts.t.text("servers.autoSelectDesc")
        onClicked: root.chosen()

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.surface
            border.width: root.selected ? 2 : 1
            border.color: root.selected ? Theme.accent : Theme.border
            Behavior on border.color {
                enabled: !Theme.reduceMotion
                ColorAnimation { duration: 180 }
            }
            Behavior on border.width {
                enabled: !Theme.reduceMotion
                NumberAnimation { duration: 180 }
            }
        }

        GradientRect {
            id: tile
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 12
            gradient: Theme.accentGradient

            AppIcon {
                anchors.centerIn: parent
                name: "zap"
                size: 22
                color: Theme.white
            }
        }

        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: radio.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                objectName: "autoTitle"
                textFormat: Text.PlainText
                width: parent.width
                text: Texts.t.text("servers.autoSelect")
                elide: Text.ElideRight
                font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: Texts.t.text("servers.autoSelectDesc")
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.label
                color: Theme.textMuted
            }
        }

        ServerRadioDot {
            id: radio
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            selected: root.selected
            tint: Theme.accent
        }
    }
}
