import QtQuick
import Qel.Ui

// One detail of a test result: an icon in a soft tile beside a label over
// its value.
Row {
    id: row

    property string icon
    property string label
    property string value

    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Rectangle {
        width: 36
        height: 36
        radius: Theme.radiusSmall
        color: Theme.alpha(Theme.accent, 0.12)

        AppIcon {
            anchors.centerIn: parent
            name: row.icon
            size: 20
            color: Theme.accent
        }
    }

    Column {
        width: row.width - 48
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.label
            font: Theme.label
            color: Theme.textMuted
            elide: Text.ElideRight
        }

        Text {
            objectName: "value"
            textFormat: Text.PlainText
            width: parent.width
            text: row.value
            font: Theme.bodyStrong
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
    }
}
