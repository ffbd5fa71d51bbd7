import QtQuick
import Qel.Ui
import Qel.Servers

// The groups as a list of cards beside the lines (two panes): badge, name
// and number of lines; the shown group has a border in its tier's colour.
Column {
    id: root
    property ServersViewModel model

    spacing: 8
    visible: model !== null && model.groupCount >= 2

    Repeater {
        model: root.model ? root.model.groups : []

        QelPressable {
            id: card
            required property var modelData
            required property int index
            readonly property bool shown: root.model !== null && root.model.shownIndex === index
            readonly property color tierAccent: Kit.tierAccent(modelData.tier, Theme.isDark)

            objectName: "groupCard_" + index
            width: root.width
            implicitHeight: Math.max(52, label.implicitHeight + 24)
            radius: 14
            accessibleName: modelData.label
            Accessible.selectable: true
            Accessible.selected: shown
            onClicked: root.model.showGroup(index)

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: card.shown ? Theme.fill : "transparent"
                border.width: card.shown ? 2 : 1
                border.color: card.shown ? card.tierAccent : Theme.border
                Behavior on border.color {
                    enabled: !Theme.reduceMotion
                    ColorAnimation { duration: 180 }
                }
            }

            QelTierBadge {
                id: badge
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                tier: card.modelData.tier
                size: 20
            }

            Text {
                id: label
                textFormat: Text.PlainText
                anchors.left: badge.right
                anchors.leftMargin: 10
                anchors.right: count.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: card.modelData.label
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Kit.textStyle(Theme.bodyStrong, 14, card.shown ? 800 : 600)
                color: Theme.textPrimary
            }

            Text {
                id: count
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: card.modelData.count
                font: Theme.label
                color: Theme.textMuted
            }
        }
    }
}
