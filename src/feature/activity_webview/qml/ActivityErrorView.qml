import QtQuick
import Qel.Ui

// A failure on the page's background: the error icon, the title, the detail
// when there is one, the reload button and, when offered, "Open in browser".
// Its parts are named after it: <objectName>Title, ...Detail, ...Reload,
// ...OpenInBrowser.
Rectangle {
    id: root

    property string title
    property string detail
    property bool offersBrowser: false

    signal retry()
    signal openInBrowser()

    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 0

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "alert-circle"
            size: 48
            color: Theme.textMuted
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: root.objectName + "Title"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            font: Kit.textStyle(Theme.sectionTitle, 16, 600)
            color: Theme.textPrimary
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Item { width: 1; height: 8; visible: root.detail !== "" }
        Text {
            objectName: root.objectName + "Detail"
            textFormat: Text.PlainText
            width: parent.width
            visible: root.detail !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.detail
            font: Theme.body
            color: Theme.textSecondary
        }
        Item { width: 1; height: 24 }
        QelPrimaryButton {
            objectName: root.objectName + "Reload"
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "refresh"
            label: Texts.t.text("activity.reload")
            onClicked: root.retry()
        }
        Item { width: 1; height: 8; visible: root.offersBrowser }
        QelTextButton {
            objectName: root.objectName + "OpenInBrowser"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.offersBrowser
            label: Texts.t.text("activity.openInBrowser")
            onClicked: root.openInBrowser()
        }
    }
}
