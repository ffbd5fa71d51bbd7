import QtQuick
import Qel.Ui
import Qel.Router

// One page of the stack: holds its route entry (what `Route` reads inside
// the page) and loads the page the entry names.
Item {
    id: hostItem
    property RouteEntry routeEntry
    objectName: routeEntry ? "route_" + (routeEntry.found ? routeEntry.name : "notFound") : ""
    // Assistive technology learns which screen is shown by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: !routeEntry ? "" : routeEntry.found ? Texts.t.text(routeEntry.titleKey)
                                                         : Texts.t.text("common.pageNotFound")

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Loader {
        id: page
        anchors.fill: parent
        source: hostItem.routeEntry ? hostItem.routeEntry.page : ""
        focus: true
    }
}
