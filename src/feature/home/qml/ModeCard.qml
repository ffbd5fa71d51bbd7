import QtQuick
import Qel.Ui

// One routing-mode choice: an icon tile and a check circle over the title
// and a one-line hint. Selected, it takes an indigo border with a faint
// glow, the accent gradient behind a white icon and a filled check. The
// whole card is one button; a tap reports even on the chosen card.
QelPressable {
    id: card
    property string icon
    property string title
    property string hint
    property bool selected: false

    implicitHeight: content.implicitHeight + 28
    radius: 18
    accessibleName: title + ", " + hint
    Accessible.checkable: true
    Accessible.checked: selected

    readonly property int motionMs: Theme.reduceMotion ? 0 : 200

    Rectangle {
        // The halo of the chosen card.
        anchors.fill: parent
        anchors.margins: -4
        radius: 22
        color: "transparent"
        border.width: 4
        border.color: Theme.alpha(Theme.indigo, 0.12)
        opacity: card.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: card.motionMs } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.surface
        border.width: 1.5
        border.color: card.selected ? Theme.indigo : Theme.border
        Behavior on border.color { ColorAnimation { duration: card.motionMs } }
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 8

        Item {
            width: parent.width
            height: 34
            Rectangle {
                width: 34
                height: 34
                radius: 11
                color: Theme.surfaceAlt
                GradientRect {
                    anchors.fill: parent
                    radius: 11
                    gradient: Theme.accentGradient
                    opacity: card.selected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: card.motionMs } }
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: card.icon
                    size: 18
                    color: card.selected ? Theme.white : Theme.indigo
                }
            }
            Rectangle {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 10
                color: card.selected ? Theme.indigo : "transparent"
                border.width: 1.5
                border.color: card.selected ? Theme.indigo : Theme.border
                Behavior on color { ColorAnimation { duration: card.motionMs } }
                AppIcon {
                    anchors.centerIn: parent
                    visible: card.selected
                    name: "check"
                    size: 13
                    color: Theme.white
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.title
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.bodyStrong, 15, 700)
            color: Theme.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.hint
            // Longer translations take a second line at full size.
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            font: Kit.textStyle(Theme.label, 12, 400)
            color: Theme.textMuted
        }
    }
}
