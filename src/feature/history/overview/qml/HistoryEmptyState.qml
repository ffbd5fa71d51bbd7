import QtQuick
import Qel.Ui

// A period without connections: a clock in a disc and two lines.
QelGlass {
    id: root
    padding: 24

    Column {
        width: parent.width
        spacing: 8

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Theme.alpha(Theme.accent, 0.12)

            AppIcon {
                anchors.centerIn: parent
                name: "clock"
                size: 28
                color: Theme.accent
            }
        }

        Text {
            objectName: "emptyTitle"
            textFormat: Text.PlainText
            width: parent.width
            topPadding: 4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.t.text("history.emptyPeriod")
            font: Theme.bodyStrong
            color: Theme.textPrimary
        }

        Text {
            objectName: "emptyDescription"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.t.text("realData.noHistoryDesc")
            font: Theme.label
            color: Theme.textMuted
        }
    }
}
