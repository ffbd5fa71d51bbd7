import QtQuick
import Qel.Ui

// The heading of an about card: a tinted icon tile and the title.
Row {
    id: root
    property string icon
    property string title

    spacing: 12

    Rectangle {
        width: 38
        height: 38
        radius: 13
        color: Theme.alpha(Theme.accent, 0.14)

        AppIcon {
            anchors.centerIn: parent
            name: root.icon
            size: 20
            color: Theme.accentAlt
        }
    }

    Text {
        textFormat: Text.PlainText
        width: root.width - 50
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        wrapMode: Text.Wrap
        font: Kit.textStyle(Theme.bodyStrong, 15, 800)
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
