import QtQuick
import Qel.Ui

// The title above a section of a page, with an optional trailing item
// (usually an AppIcon). Where a list has scrolled it onto the part of the
// page's hero band its ink does not read on (the light palette's near-black
// on the violet), the title stands on a base of the surface colour.
Item {
    id: root
    property string title
    property Item trailing: null

    implicitWidth: titleText.implicitWidth + 4 + (trailing ? trailing.width : 0)
    implicitHeight: Math.max(titleText.implicitHeight, trailing ? trailing.height : 0) + 30

    HeroBandSpot {
        id: band
        anchors.fill: titleText
        ink: titleText.color
        under: Theme.background
    }

    Rectangle {
        visible: !band.readable && titleText.text !== ""
        x: titleText.x - 10
        y: titleText.y - 4
        width: Math.min(titleText.contentWidth, titleText.width) + 20
        height: titleText.height + 8
        radius: height / 2
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }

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
