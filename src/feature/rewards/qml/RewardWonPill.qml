import QtQuick
import Qel.Ui

// The small tag of this round's win: the text on a pill of its colour at
// 14 %; in a narrow card it wraps instead of running past the edge.
Item {
    id: root
    property string text
    property color color: Theme.positive

    implicitWidth: Math.min(label.implicitWidth + 18, parent ? parent.width : label.implicitWidth + 18)
    implicitHeight: label.height + 10
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: Math.min(height / 2, 12)
        color: Theme.alpha(root.color, 0.14)
    }
    Text {
        id: label
        textFormat: Text.PlainText
        x: 9
        y: 5
        width: root.width - 18
        text: root.text
        wrapMode: Text.Wrap
        font: Kit.textStyle(Theme.caption, 11, 900)
        color: root.color
    }
}
