import QtQuick
import Qel.Ui

// One package: the radio, the name with its description and price per day,
// the price (struck price and saving when it is cheaper than before), and
// the badge sitting on the top edge. A tap chooses it.
QelPressable {
    id: root

    // {name, title, perDay, price, struck, saving, badge, selected}
    property var item: ({})
    property int tier: 2

    signal chosen()

    readonly property bool selected: item.selected === true
    readonly property bool hasBadge: (item.badge || "") !== ""
    readonly property color accent: Kit.tierAccent(tier, Theme.isDark)
    readonly property color priceColor: Kit.tierAccentText(tier, Theme.isDark)
    readonly property int motion: Theme.reduceMotion ? 0 : 180

    radius: 18
    accessibleName: (item.name || "") + ", " + (item.price || "")
    Accessible.checkable: true
    Accessible.checked: selected
    implicitHeight: Math.max(textColumn.implicitHeight, priceColumn.implicitHeight) + (hasBadge ? 20 : 16) + 16
    onClicked: root.chosen()

    DropShadowBox {
        target: frame
        radius: root.radius
        shadow: root.selected ? Theme.glow(root.accent) : Theme.panelShadow
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: root.radius
        color: root.selected ? Qt.tint(Theme.surface, Theme.alpha(root.accent, 0.06)) : Theme.surface
        border.width: root.selected ? 2 : 1
        border.color: root.selected ? root.accent : Theme.border
        Behavior on color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: root.motion; easing.type: Easing.OutQuad }
        }
        Behavior on border.color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: root.motion; easing.type: Easing.OutQuad }
        }
    }

    // The radio.
    Rectangle {
        id: radio
        x: 16
        y: textColumn.y + 1
        width: 22
        height: 22
        radius: 11
        color: "transparent"
        border.width: 2
        border.color: root.selected ? root.accent : Theme.inactive
        Behavior on border.color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: root.motion }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: root.accent
            scale: root.selected ? 1 : 0
            Behavior on scale {
                enabled: !Theme.reduceMotion
                NumberAnimation { duration: root.motion; easing.type: Easing.OutQuad }
            }
        }
    }

    Column {
        id: textColumn
        x: radio.x + radio.width + 12
        y: root.hasBadge ? 20 : 16
        width: priceColumn.x - x - 12
        spacing: 3

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.item.name || ""
            font: Kit.textStyle(Theme.bodyStrong, 15, 700)
            color: Theme.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: text !== ""
            text: root.item.title || ""
            font: Theme.label
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: (root.item.perDay || "") !== ""
            text: Texts.t.format("vip.perDay", { price: root.item.perDay || "" })
            font: Theme.label
            color: Theme.textMuted
        }
    }

    Column {
        id: priceColumn
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: textColumn.y - 2
        spacing: 4

        Text {
            objectName: "price"
            textFormat: Text.PlainText
            anchors.right: parent.right
            text: root.item.price || ""
            font: Kit.textStyle(Theme.headline, 22, 900)
            color: root.selected ? root.priceColor : Theme.textPrimary
        }
        Row {
            anchors.right: parent.right
            spacing: 6
            visible: (root.item.struck || "") !== ""

            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: root.item.struck || ""
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.strikeout: true
                color: Theme.textMuted
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: saving.implicitWidth + 12
                height: saving.implicitHeight + 4
                radius: height / 2
                color: Theme.alpha(Theme.success, 0.14)
                Text {
                    id: saving
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: Texts.t.format("vip.save", { amount: root.item.saving || "" })
                    font: Kit.textStyle(Theme.caption, 11, 700)
                    color: Theme.positiveText
                }
            }
        }
    }

    // The badge rides on the top edge, 14 from the left.
    Item {
        x: 14
        y: -9
        width: badgeLabel.implicitWidth + 16
        height: badgeLabel.implicitHeight + 6
        visible: root.hasBadge

        DropShadowBox {
            target: badgeFill
            radius: height / 2
            shadow: Theme.glow(root.accent)
        }
        GradientRect {
            id: badgeFill
            anchors.fill: parent
            radius: height / 2
            gradient: Kit.tierGradient(root.tier)
        }
        Text {
            id: badgeLabel
            objectName: "badge"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.item.badge || ""
            font: Kit.textStyle(Theme.caption, 11, 800)
            color: Theme.white
        }
    }
}
