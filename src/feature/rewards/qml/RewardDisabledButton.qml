import QtQuick
import Qel.Ui

// The look of an action that cannot be taken.
RewardButtonShell {
    id: root
    property string label

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: "disabled"

    Text {
        textFormat: Text.PlainText
        text: root.label
        font: Kit.textStyle(Theme.bodyStrong, 14, 700)
        color: Theme.textMuted
    }
}
