import QtQuick
import Qel.Ui
import Qel.Router

// Stands for a screen that is not built yet: its title, and a way back.
Rectangle {
    id: page
    objectName: "placeholderPage"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, Responsive.contentMaxWidth)
        spacing: 16

        Text {
            objectName: "placeholderTitle"
            width: parent.width
            text: Route.entry ? Texts.t.text(Route.entry.titleKey) : ""
            color: Theme.textPrimary
            font: Theme.headline
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "placeholderPath"
            width: parent.width
            text: Route.entry ? Route.entry.location : ""
            color: Theme.textMuted
            font: Theme.label
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
        }
    }
}
