import QtQuick
import Qel.Ui

// The title above a section of a page, with an optional trailing item
// (usually an AppIcon).
Item {
    id: root
    property string title
    property Item trailing: null

    implicitWidth: titleText.implicitWidth + 4 + (trailing ? trailing.width : 0)
    implicitHeight: Math.max(titleText.implicitHeight, trailing ? trailing.height : 0) + 30

    Text {
        id: titleText
        textFormat: Text.PlainText
        x: 2
        y: 20
        width: parent.width - 4 - trailingSlot.width
        text: root.title
        elide: Text.ElideRight
        font: Kit.textStyle(Theme.sectionTitle, 14, 800)
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: titleText.verticalCenter
        width: root.trailing ? root.trailing.width : 0
        height: root.trailing ? root.trailing.height : 0
        children: root.trailing ? [root.trailing] : []
    }
}
