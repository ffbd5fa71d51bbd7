import QtQuick
import Qel.Ui
import Qel.Servers

// The lines pane: the pager of groups, each page a list of the group's
// lines that scrolls the whole pane, and the head over it (in one pane the
// automatic row and the group segments, then the search field and the note
// while connected). The head is not a page's own: it stays put while the
// groups slide and scrolls with the shown page, over the room that page
// keeps for it.
Item {
    id: root
    property ServersViewModel model
    // One pane: the automatic row and the group segments head the lines.
    property bool withChoices: false

    readonly property real columnWidth: Math.min(width - 40, Responsive.contentMaxWidth)
    readonly property real columnX: Math.max(20, (width - columnWidth) / 2)
    readonly property ListView list: pager.currentPage

    clip: true

    QelGroupPager {
        id: pager
        objectName: "groupPager"
        anchors.fill: parent
        index: root.model ? root.model.shownIndex : 0
        count: root.model ? root.model.groupCount : 0
        pageKey: root.model ? root.model.page.key : ""
        label: root.model ? root.model.shownLabel : ""
        page: Component {
            ServerLinePage {
                servers: root.model
                headHeight: head.height
                columnX: root.columnX
                columnWidth: root.columnWidth
            }
        }
        onPageRequested: (index) => root.model.showGroup(index)
    }

    Column {
        id: head
        x: root.columnX
        y: root.list && root.list.headerItem ? root.list.headerItem.y - root.list.contentY : 0
        width: root.columnWidth
        topPadding: 6

        Loader {
            width: parent.width
            active: root.withChoices
            visible: active
            sourceComponent: Column {
                ServerAutoRow {
                    width: parent.width
                    selected: root.model.automatic
                    busy: root.model.busy
                    onChosen: root.model.chooseAutomatic()
                }
                Item { width: 1; height: 18 }
                // Made only when there are groups to choose between.
                Loader {
                    width: parent.width
                    active: root.model.groupCount >= 2
                    visible: active
                    sourceComponent: ServerGroupSegments {
                        model: root.model
                    }
                }
                Item {
                    width: 1
                    height: 12
                    visible: root.model.groupCount >= 2
                }
            }
        }

        ServerSearchField {
            id: search
            width: parent.width
            Component.onCompleted: text = root.model ? root.model.query : ""
            onEdited: (text) => { if (root.model) root.model.query = text }
        }

        Item { width: 1; height: 12 }

        // Made only while connected.
        Loader {
            objectName: "connectedNote"
            width: parent.width
            active: root.model !== null && root.model.connected
            visible: active
            sourceComponent: ServerNote {}
        }

        Item {
            width: 1
            height: 10
            visible: root.model !== null && root.model.connected
        }
    }
}
