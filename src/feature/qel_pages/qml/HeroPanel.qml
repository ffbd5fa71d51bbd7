import QtQuick
import Qel.Ui

// The top panel of the account pages: an icon in a tile (accent, or rose
// for a dangerous page), the title and a short text, and an optional
// metric at the end.
QelGlass {
    id: root
    property string icon
    property string title
    property string text
    property bool danger: false
    property Item metric: null

    readonly property color tint: danger ? Theme.rose : Theme.accent

    Item {
        width: parent.width
        implicitHeight: Math.max(tile.height, words.implicitHeight)

        Rectangle {
            id: tile
            width: 48
            height: 48
            radius: 14
            color: Theme.alpha(root.tint, 0.14)
            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 24
                color: root.tint
            }
        }
        Column {
            id: words
            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: metricSlot.left
            anchors.rightMargin: metricSlot.width > 0 ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: root.title
                font: Theme.sectionTitle
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: root.text
                font: Theme.body
                color: Theme.textSecondary
            }
        }
        Item {
            id: metricSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: root.metric ? root.metric.width : 0
            height: root.metric ? root.metric.height : 0
            children: root.metric ? [root.metric] : []
        }
    }
}
