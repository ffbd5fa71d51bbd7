import QtQuick
import Qel.Ui

// One choice of a settings sheet: the label, an optional description and,
// when chosen, a check mark (an empty space of the same width otherwise,
// so labels stay where they are). The whole row is one button.
QelPressable {
    id: root
    property string label
    property string description
    property bool selected: false

    radius: 14
    accessibleName: label
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.description: description
    implicitWidth: texts.implicitWidth + 24 + 12 + 22
    implicitHeight: Math.max(52, texts.implicitHeight + 16)

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.selected ? Theme.alpha(Theme.accent, 0.12) : Theme.alpha(Theme.accent, 0)
        Behavior on color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: 200 }
        }
    }

    Column {
        id: texts
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24 - 12 - 22
        spacing: 3

        Text {
            objectName: "choiceLabel"
            textFormat: Text.PlainText
            width: parent.width
            text: root.label
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.body, 15, root.selected ? 800 : 600)
            color: Theme.textPrimary
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: root.description !== ""
            text: root.description
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.label, 12, 500)
            color: Theme.textMuted
            Accessible.ignored: true
        }
    }

    AppIcon {
        objectName: "choiceCheck"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "check_circle"
        size: 22
        color: Theme.accent
        visible: root.selected
    }
}
