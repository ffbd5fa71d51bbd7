import QtQuick
import Qel.Ui

// A small tag: the text in its colour on a pill of the colour at 14 %.
Item {
    id: root
    property string text
    property color color: Theme.accent

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 10
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(root.color, 0.14)
    }
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        font: Kit.textStyle(Theme.caption, 11, 900)
        color: root.color
    }
}
