import QtQuick
import Qel.Ui

// One device of the account: an icon tile (a phone for this device, a
// laptop for the others), the name, the platform and when it was last
// active, and at the end "This device" or the remove button.
QelGlass {
    id: root
    // {id, name, platform, lastSeen, isSelf, removeLabel}
    property var device: ({})
    readonly property bool isSelf: device.isSelf === true

    signal removeRequested()

    padding: 14
    borderColor: isSelf ? Theme.alpha(Theme.accentAlt, 0.34) : null

    Item {
        width: parent.width
        implicitHeight: Math.max(tile.height, words.implicitHeight, end.height)

        Rectangle {
            id: tile
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: 14
            color: Theme.alpha(root.isSelf ? Theme.accent : Theme.teal, 0.14)
            AppIcon {
                anchors.centerIn: parent
                name: root.isSelf ? "smartphone" : "laptop"
                size: 22
                color: root.isSelf ? Theme.accent : Theme.teal
            }
        }

        Column {
            id: words
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: end.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                objectName: "deviceName"
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: root.device.name
                font: Kit.textStyle(Theme.bodyStrong, 15, 900)
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: root.device.platform + " · " + root.device.lastSeen
                font: Kit.textStyle(Theme.label, 12, 600)
                color: Theme.textMuted
            }
        }

        Item {
            id: end
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: root.isSelf ? selfPill.width : removeButton.width
            height: root.isSelf ? selfPill.height : removeButton.height

            QelTinyPill {
                id: selfPill
                objectName: "thisDevicePill"
                visible: root.isSelf
                text: Texts.t.text("qelPages.thisDevice")
                color: Theme.accentAlt
            }
            QelTextButton {
                id: removeButton
                objectName: "remove_" + root.device.id
                visible: !root.isSelf
                enabled: !root.isSelf
                label: Texts.t.text("qelPages.remove")
                color: Theme.danger
                accessibleName: root.device.removeLabel
                onClicked: root.removeRequested()
            }
        }
    }
}
