import QtQuick
import QtQuick.Controls
import Qel.Ui
import Qel.Router

// One page of the stack: holds its route entry (what `Route` reads inside
// the page) and loads the page the entry names. While it is the page in
// front and no popup is open, Escape, the platform's back keys (Alt+Left)
// and the mouse's back button ask the page to leave the way its own back
// control does (its backRequested); a page without one takes none of them.
Item {
    id: hostItem
    property RouteEntry routeEntry
    objectName: routeEntry ? "route_" + (routeEntry.found ? routeEntry.name : "notFound") : ""
    // Assistive technology learns which screen is shown by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: !routeEntry ? "" : routeEntry.found ? Texts.t.text(routeEntry.titleKey)
                                                         : Texts.t.text("common.pageNotFound")

    readonly property bool takesBack: StackView.status === StackView.Active && page.item !== null
                                      && typeof page.item.backRequested === "function"
    function popupShown() {
        const overlay = Overlay.overlay
        if (!overlay)
            return false
        for (let i = 0; i < overlay.children.length; ++i)
            if (overlay.children[i].visible)
                return true
        return false
    }
    function leave() {
        if (takesBack && !popupShown())
            page.item.backRequested()
    }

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

    Shortcut {
        sequences: ["Escape", StandardKey.Back]
        enabled: hostItem.takesBack
        onActivated: hostItem.leave()
    }
    // Over the page, taking the back button only: every other press goes
    // on to the page below.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        enabled: hostItem.takesBack
        onClicked: hostItem.leave()
    }
}
