import QtQuick
import Qel.Ui
import Qel.Router

// Stands for a screen that is not built yet: the page with its title.
QelPageScaffold {
    id: page
    objectName: "placeholderPage"
    title: Route.entry ? Texts.t.text(Route.entry.titleKey) : ""
    backEnabled: Navigation.canPop
    onBackRequested: Navigation.back()

    Text {
        objectName: "placeholderLocation"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: Route.entry ? Route.entry.location : ""
        color: Theme.textMuted
        font: Theme.label
    }
}
