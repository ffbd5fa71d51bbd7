import QtQuick
import Qel.Ui

// One earlier report: its kind and time, what was written, and the
// service's reply or a note that none came yet.
QelGlass {
    id: root
    property string kindLabel
    property string time
    property string message
    property string reply

    padding: 14

    Column {
        width: parent.width
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(kindPill.implicitHeight, timeText.implicitHeight)

            QelTinyPill {
                id: kindPill
                objectName: "feedbackKind"
                anchors.verticalCenter: parent.verticalCenter
                text: root.kindLabel
                color: Theme.accentAlt
            }

            Text {
                id: timeText
                objectName: "feedbackTime"
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.time
                font: Theme.caption
                color: Theme.textMuted
            }
        }

        Text {
            objectName: "feedbackContent"
            textFormat: Text.PlainText
            width: parent.width
            text: root.message
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.textPrimary
        }

        Rectangle {
            width: parent.width
            height: replyText.implicitHeight + 20
            radius: 12
            color: Theme.fill

            Text {
                id: replyText
                objectName: "feedbackReply"
                textFormat: Text.PlainText
                x: 12
                y: 10
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: root.reply !== "" ? Texts.t.format("services.feedback.replyWith", { text: root.reply })
                                        : Texts.t.text("services.feedback.waiting")
                font: Theme.label
                color: root.reply !== "" ? Theme.textSecondary : Theme.textMuted
            }
        }
    }
}
