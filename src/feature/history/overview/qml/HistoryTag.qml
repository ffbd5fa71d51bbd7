import QtQuick
import Qel.Ui

// A small tag: the text in its colour on a stadium of the colour at 12 %.
Rectangle {
    id: root
    property string text
    property color tint: Theme.accentText

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Theme.alpha(tint, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        font: Kit.textStyle(Theme.caption, 11, 700)
        color: root.tint
    }
}
