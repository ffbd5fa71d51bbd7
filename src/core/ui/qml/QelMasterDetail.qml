import QtQuick
import Qel.Ui

// Two panes side by side in an expanded window: the master (masterWidth,
// kept between 320 and 400), a hairline, and the detail filling the rest.
// In narrower windows only the detail shows; it stays the same item when
// the window crosses the line, so what it holds (a typed search) survives.
//   QelMasterDetail { master: Component { GroupList {} }; detail: Component { LineList {} } }
Item {
    id: root
    property Component master
    property Component detail
    property real masterWidth: 320
    readonly property bool twoPane: Responsive.hasRoomForTwoPane
    readonly property Item masterItem: masterLoader.item
    readonly property Item detailItem: detailLoader.item

    Loader {
        id: masterLoader
        active: root.twoPane
        width: active ? Responsive.masterPaneWidth(root.masterWidth) : 0
        height: parent.height
        sourceComponent: root.master
    }

    Rectangle {
        id: divider
        visible: root.twoPane
        x: masterLoader.width
        width: visible ? 1 : 0
        height: parent.height
        color: Theme.border
    }

    Loader {
        id: detailLoader
        x: root.twoPane ? divider.x + 1 : 0
        width: parent.width - x
        height: parent.height
        sourceComponent: root.detail
    }
}
