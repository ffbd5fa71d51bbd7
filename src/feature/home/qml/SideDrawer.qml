import QtQuick
import QtQuick.Templates as T
import Qel.Ui
import Qel.Home

// The home page's drawer, 320 wide on the brand gradient: who is signed in
// (a tap leads to the profile; the id can be copied), the membership card or
// the upgrade button, and the menu that leads to every other screen. Its
// model lives while it is open.
T.Drawer {
    id: drawer
    objectName: "sideDrawer"
    edge: Qt.LeftEdge
    width: Math.min(320, parent ? parent.width - 40 : 320)
    height: parent ? parent.height : 0
    modal: true
    dim: true
    T.Overlay.modal: Rectangle { color: Theme.alpha(Theme.black, 0.45) }
    // The drawer's place is its position: without motion it jumps there.
    enter: Transition {
        NumberAnimation { property: "position"; to: 1; duration: Theme.reduceMotion ? 0 : 220; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "position"; to: 0; duration: Theme.reduceMotion ? 0 : 180; easing.type: Easing.InCubic }
    }

    // Closes the drawer, then does what the tap asked.
    function leave(action) {
        drawer.close()
        action()
    }

    background: GradientRect {
        gradient: content.item ? content.item.model.gradient : Theme.accentGradient
    }

    contentItem: Loader {
        id: content
        active: drawer.opened || drawer.visible
        sourceComponent: DrawerContent {
            onLeave: (action) => drawer.leave(action)
        }
    }
}
