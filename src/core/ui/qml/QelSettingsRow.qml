import QtQuick
import Qel.Ui

// One row of a settings list: a tinted icon tile, the title and an optional
// subtitle, and a trailing item (a chevron unless given). The whole row is
// one button; danger tints it rose.
QelPressable {
    id: root

    property string title
    property string subtitle
    property string icon
    property Item trailing: null
    property bool danger: false
    readonly property color tint: danger ? Theme.rose : Theme.accent

    radius: 14
    accessibleName: title
    Accessible.description: subtitle

    implicitWidth: 4 + 38 + 12 + Math.max(titleText.implicitWidth, subtitleText.implicitWidth) + 8 + trailingSlot.width
    implicitHeight: Math.max(38, texts.implicitHeight, trailingSlot.height) + 8

    Rectangle {
        id: tile
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        radius: 13
        color: Theme.alpha(root.tint, 0.14)
        AppIcon {
            anchors.centerIn: parent
            name: root.icon
            size: 20
            color: root.danger ? Theme.rose : Theme.accentAlt
        }
    }

    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: trailingSlot.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Text {
            id: titleText
            textFormat: Text.PlainText
            width: parent.width
            text: root.title
            // A title too long for the row in some language takes a second
            // line rather than losing its end.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Kit.textStyle(Theme.bodyStrong, 14, 700)
            color: root.danger ? Theme.rose : Theme.textPrimary
            Accessible.ignored: true
        }
        Text {
            id: subtitleText
            textFormat: Text.PlainText
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.label, 12, 500)
            color: Theme.textMuted
            Accessible.ignored: true
        }
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: root.trailing ? root.trailing.width : 22
        height: root.trailing ? root.trailing.height : 22
        children: root.trailing ? [root.trailing] : [chevron]

        AppIcon {
            id: chevron
            name: "chevron-right"
            size: 22
            color: Theme.textMuted
        }
    }
}
