import QtQuick
import Qel.Ui

// Where the shown group has nothing to list: an icon, the reason and,
// after a failed load, the retry.
Item {
    id: root
    property string icon
    property string message
    property bool showRetry: false

    signal retry()

    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        y: 24
        width: parent.width
        spacing: 10

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            size: 40
            color: Theme.textMuted
        }
        Text {
            objectName: "emptyMessage"
            textFormat: Text.PlainText
            width: parent.width
            text: root.message
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Kit.textStyle(Theme.body, 14, 600)
            color: Theme.textMuted
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        QelTextButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.showRetry
            enabled: visible
            label: Texts.t.text("common.retry")
            fontSize: 14
            onClicked: root.retry()
        }
    }
}
