import QtQuick
import Qel.Ui

// Two hairlines with a short text between them ("or").
Item {
    id: root
    property string text

    implicitWidth: label.implicitWidth + 24 + 80
    implicitHeight: label.implicitHeight

    Rectangle {
        anchors.left: parent.left
        anchors.right: label.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.border
    }
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        font: Kit.textStyle(Theme.label, 13, 600)
        color: Theme.textMuted
    }
    Rectangle {
        anchors.left: label.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.border
    }
}
