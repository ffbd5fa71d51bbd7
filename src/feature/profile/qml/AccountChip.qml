import QtQuick
import Qel.Ui

// A rounded pill of the account card: small bold text on its colour at 12 %.
Item {
    id: root
    property string text
    property color color: Theme.accent

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(root.color, 0.12)
    }
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        font: Kit.textStyle(Theme.caption, 12, 800)
        color: root.color
    }
}
