import QtQuick
import Qel.Ui

// The brand in the header of the sign-in forms: the mark and "QEL".
Row {
    spacing: 8
    Accessible.ignored: true

    QelRocketMark {
        anchors.verticalCenter: parent.verticalCenter
        size: 28
    }
    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: "QEL"
        font: Kit.textStyle(Theme.title, 18, 900, 3)
        color: Theme.textPrimary
    }
}
