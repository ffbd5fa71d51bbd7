import QtQuick
import Qel.Ui

// One reward task: a gradient tile with the icon, the title (two lines at
// most), the body, and the action pinned to the bottom of the card.
QelGlass {
    id: root
    property string icon
    property string title
    property alias body: bodySlot.data
    property alias action: actionSlot.data
    // The height the content asks for; cards side by side take the larger.
    readonly property real contentHeight: head.height + 10 + bodySlot.height + 14 + 48 + topPadding + bottomPadding

    padding: 14
    Accessible.name: title

    Column {
        id: head
        width: parent.width
        spacing: 10

        GradientRect {
            width: 36
            height: 36
            radius: 11
            gradient: Kit.tierGradient(2)
            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 20
                color: Theme.white
            }
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.title
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font: Kit.textStyle(Theme.bodyStrong, 15, 800)
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Column {
        id: bodySlot
        y: head.height + 10
        width: parent.width
    }

    Item {
        id: actionSlot
        anchors.bottom: parent.bottom
        width: parent.width
        height: 48
    }
}
