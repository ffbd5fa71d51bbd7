import QtQuick
import Qel.Ui

// A finished reward: a check and the label in the positive colour.
RewardButtonShell {
    id: root
    property string label
    property bool large: false

    fillColor: Theme.alpha(Theme.positive, 0.12)
    frameColor: Theme.alpha(Theme.positive, 0.32)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Row {
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "check_circle"
            size: root.large ? 20 : 18
            color: Theme.positive
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: Kit.textStyle(Theme.bodyStrong, root.large ? 15 : 14, 700)
            color: Theme.positive
        }
    }
}
