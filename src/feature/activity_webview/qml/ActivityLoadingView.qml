import QtQuick
import Qel.Ui

// A small spinner and "Loading…" on the page's background, announced to
// assistive technology as it appears.
Rectangle {
    color: Theme.background
    Accessible.role: Accessible.AlertMessage
    Accessible.name: Texts.t.text("activity.loading")

    Column {
        anchors.centerIn: parent
        spacing: 12

        QelSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 28
            color: Theme.accent
        }
        Text {
            objectName: "activityLoadingText"
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.t.text("activity.loading")
            font: Theme.body
            color: Theme.textSecondary
        }
    }
}
