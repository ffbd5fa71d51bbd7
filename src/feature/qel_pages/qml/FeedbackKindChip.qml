import QtQuick
import Qel.Ui

// One kind of feedback to choose; the chosen one is tinted with the accent.
// Both stand on an opaque base: the form's frosted panel lets the page's
// band show through, and a see-through tint there would not carry the label.
QelPressable {
    id: root
    property string label
    property bool chosen: false

    radius: height / 2
    accessibleName: label
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: chosen
    implicitWidth: text.implicitWidth + 28
    implicitHeight: text.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.chosen ? Qt.tint(Theme.surface, Theme.alpha(Theme.accent, 0.14)) : Theme.surface
        border.width: 1
        border.color: root.chosen ? Theme.alpha(Theme.accent, 0.5) : Theme.border
    }

    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.label
        font: Kit.textStyle(Theme.label, 13, root.chosen ? 700 : 600)
        // The light palette's violet is too pale for small text on the tint.
        color: !root.chosen ? Theme.textSecondary : Theme.isDark ? Theme.accentAlt : Theme.accentText
    }
}
