import QtQuick
import Qel.Ui

// The sign-in flow's pieces: steps at their three stages, the send-code
// button in every state and both forms, the back button and the success step.
Rectangle {
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    component Caption: Text {
        width: column.width
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.textMuted
    }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 440)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Caption { text: "QelAuthSteps at 0, 1 and 3 (all done)" }
        QelAuthSteps { width: parent.width; current: 0; labels: ["Account", "Code", "Password"] }
        QelAuthSteps { width: parent.width; current: 1; labels: ["Account", "Code", "Password"] }
        QelAuthSteps { width: parent.width; current: 3; labels: ["Account", "Code", "Password"] }

        Caption { text: "QelSendCodeButton: send, countdown, loading, resend, disabled" }
        QelSendCodeButton { width: parent.width }
        QelSendCodeButton { width: parent.width; countdown: 59; sent: true }
        QelSendCodeButton { width: parent.width; loading: true }
        Flow {
            width: parent.width
            spacing: 8
            QelSendCodeButton { compact: true }
            QelSendCodeButton { compact: true; sent: true }
            QelSendCodeButton { compact: true; countdown: 1 }
            QelSendCodeButton { compact: true; loading: true }
            QelSendCodeButton { compact: true; enabled: false }
        }

        Caption { text: "Back button; success step" }
        QelAuthBackButton {}
        QelAuthSuccessStep { width: parent.width }
    }
}
