import QtQuick
import Qel.Ui
import Qel.App

// Puts the side rail beside the routed page when the window has room for it
// (not on the sign-in screens), with a one-pixel divider.
Item {
    id: shell
    property string path
    default property alias content: page.data

    // Reading the window class makes the binding follow the window's width.
    readonly property bool railShown: Responsive.windowClass >= 0 && Responsive.showsRail(path)

    Loader {
        id: rail
        objectName: "navRailLoader"
        active: shell.railShown
        visible: active
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: active ? Responsive.railWidth : 0
        sourceComponent: QelNavRail { path: shell.path }
    }

    Rectangle {
        id: divider
        visible: shell.railShown
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: rail.right
        width: visible ? 1 : 0
        color: Theme.border
    }

    Item {
        id: page
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: divider.right
        anchors.right: parent.right
        clip: true
    }
}
