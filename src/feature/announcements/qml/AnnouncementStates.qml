import QtQuick
import Qel.Ui

// The whole-area states of the announcements page: the failure (with its
// message and a retry) or the empty list. Lifted a little above the middle.
Item {
    id: root
    property bool failed: false
    property string message

    signal retryRequested()

    Column {
        objectName: "errorState"
        visible: root.failed
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -40
        width: Math.min(parent.width - 48, 420)
        spacing: 10

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud-off"
            size: 44
            color: Theme.textMuted
        }

        Text {
            objectName: "errorMessage"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            font: Theme.bodyStrong
            color: Theme.textPrimary
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        QelTextButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: Texts.t.text("common.retry")
            onClicked: root.retryRequested()
        }
    }

    Column {
        objectName: "emptyState"
        visible: !root.failed
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -40
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 88

            DropShadowBox {
                target: tile
                shadow: Theme.panelShadow
                radius: 40
            }

            Rectangle {
                id: tile
                width: 80
                height: 80
                radius: 40
                color: Theme.surface
                border.width: 1
                border.color: Theme.border

                AppIcon {
                    anchors.centerIn: parent
                    name: "bell"
                    size: 36
                    color: Theme.accent
                }
            }
        }

        Text {
            objectName: "emptyTitle"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.t.text("announcements.noAnnouncements")
            font: Kit.textStyle(Theme.title, 18, 800)
            color: Theme.textPrimary
        }

        Text {
            objectName: "emptyDescription"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.t.text("announcements.emptyDesc")
            font: Kit.textStyle(Theme.body, 14, 400)
            color: Theme.textMuted
        }
    }
}
