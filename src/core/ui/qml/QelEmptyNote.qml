import QtQuick
import Qel.Ui

// A centred note where a list has nothing to show, with an optional retry.
//   QelEmptyNote { message: ...; showRetry: true; onRetry: vm.reload() }
Item {
    id: root
    property string message
    property bool showRetry: false

    signal retry()

    implicitWidth: Math.max(messageText.implicitWidth, retryButton.implicitWidth)
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        y: 24
        width: parent.width
        spacing: 4

        Text {
            id: messageText
            objectName: "emptyMessage"
            textFormat: Text.PlainText
            width: parent.width
            text: root.message
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Kit.textStyle(Theme.body, 14, 600)
            color: Theme.textMuted
        }
        QelTextButton {
            id: retryButton
            objectName: "emptyRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.showRetry
            label: Texts.t.text("common.retry")
            fontSize: 14
            onClicked: root.retry()
        }
    }
}
