import QtQuick
import Qel.Ui

// The top panel of the account pages: an icon tile (the accent gradient
// with its glow, or rose for a dangerous page), the title and a short
// text, and an optional metric (at most 120 wide) at the end.
//   HeroPanel { icon: "devices"; title: ...; text: ...; metric: RingMetric { value: "2/3"; label: ... } }
QelGlass {
    id: root
    property string icon
    property string title
    property string text
    property bool danger: false
    property Item metric: null

    padding: 20
    radius: 18
    borderColor: Theme.alpha(danger ? Theme.danger : Theme.accentAlt, 0.3)

    Item {
        width: parent.width
        implicitHeight: Math.max(tile.height, words.implicitHeight, metricSlot.height)

        DropShadowBox {
            target: tile
            radius: 17
            shadow: root.danger ? undefined : Theme.glow(Theme.accent)
        }

        GradientRect {
            id: tile
            objectName: "heroTile"
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            radius: 17
            gradient: root.danger ? Kit.noGradient : Theme.accentGradient
            color: Theme.isDark ? Theme.alpha(Theme.rose, 0.18) : Theme.crimson

            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 24
                color: Theme.white
            }
        }

        Column {
            id: words
            anchors.left: tile.right
            anchors.leftMargin: 13
            anchors.right: root.metric ? metricSlot.left : parent.right
            anchors.rightMargin: root.metric ? 10 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7

            Text {
                objectName: "heroTitle"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: root.title
                font: Kit.textStyle(Theme.title, 18, 900)
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "heroText"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: root.text
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.round(14 * 1.48)
                font: Kit.textStyle(Theme.body, 14, 600)
                color: Theme.textSecondary
            }
        }

        Item {
            id: metricSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: root.metric ? Math.min(root.metric.width, 120) : 0
            height: root.metric ? root.metric.height : 0
            children: root.metric ? [root.metric] : []
        }
    }
}
