import QtQuick
import Qel.Ui

// The label above a sign-in field, with an optional link at the row's end
// (usually a QelAuthLink), and 8 of space below.
Item {
    id: root
    property string text
    property Item link: null

    implicitWidth: labelText.implicitWidth + (link ? link.implicitWidth + 8 : 0)
    implicitHeight: Math.max(labelText.implicitHeight, link ? link.implicitHeight : 0) + 8

    Text {
        id: labelText
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: linkSlot.left
        anchors.rightMargin: root.link ? 8 : 0
        anchors.verticalCenter: linkSlot.verticalCenter
        text: root.text
        elide: Text.ElideRight
        font: Kit.textStyle(Theme.label, 13, 700)
        color: Theme.textSecondary
    }

    Item {
        id: linkSlot
        anchors.right: parent.right
        y: 0
        width: root.link ? root.link.implicitWidth : 0
        height: Math.max(labelText.implicitHeight, root.link ? root.link.implicitHeight : 0)
        children: root.link ? [root.link] : []
    }
}
