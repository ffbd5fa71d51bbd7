import QtQuick
import Qel.Ui
import Qel.Servers

// One page of the group pager, and the pane's scroller: room for the head
// (the search and what stands above it, laid over this room by
// ServerLineColumn), then the spinner, the failure with its retry, the
// empty note, or the panel of lines. Only the rows in sight (and a small
// margin) exist, at any scroll step. It follows the view-model while its
// group is the shown one; once another group slides in, it keeps what it
// showed until it has slid out.
ListView {
    id: root
    property var pageKey
    property ServersViewModel servers
    property var page: ({})
    // The height of the head laid over the top of the list.
    property real headHeight: 0
    // The column the head, the panel and the rows keep to.
    property real columnX: 20
    property real columnWidth: width - 40

    readonly property string mode: page.mode !== undefined ? page.mode : "loading"
    // Only the page of the shown group takes choices.
    readonly property bool live: servers !== null && servers.page.key === pageKey
    readonly property int rowHeight: 54

    objectName: "serverList"
    height: parent ? parent.height : 0
    boundsBehavior: Flickable.StopAtBounds
    cacheBuffer: rowHeight
    // A row scrolled away is kept for the next line that comes into sight
    // rather than made again.
    reuseItems: true
    currentIndex: -1
    highlightFollowsCurrentItem: false
    model: live ? servers.lines : null

    Component.onCompleted: follow()
    function follow() {
        if (root.live)
            root.page = root.servers.page
    }
    Connections {
        target: root.servers
        function onPageChanged() { root.follow() }
    }

    // The spinner and the note are made only in the modes that show them:
    // a page of lines makes neither.
    header: Item {
        width: root.width
        height: root.headHeight + (root.mode === "lines" ? 6
                                   : root.mode === "loading" ? 96 : empty.implicitHeight)

        Loader {
            objectName: "linesLoading"
            active: root.mode === "loading"
            visible: active
            x: root.columnX
            y: root.headHeight
            width: root.columnWidth
            height: 96
            sourceComponent: Item {
                QelSpinner {
                    anchors.centerIn: parent
                    size: 32
                }
            }
        }

        Loader {
            id: empty
            objectName: root.mode === "error" ? "linesError" : "linesEmpty"
            active: root.mode === "error" || root.mode === "empty"
            visible: active
            x: root.columnX
            y: root.headHeight
            width: root.columnWidth
            sourceComponent: ServerEmpty {
                showRetry: root.mode === "error"
                icon: root.mode === "error" ? "alert-circle"
                      : root.page.empty === "noMatch" ? "search-off" : "cloud-off"
                message: root.mode === "error" ? Texts.t.text("common.loadFailed")
                         : root.page.empty === "noMatch" ? Texts.t.text("servers.noMatch")
                         : Texts.t.text("servers.noServers")
                onRetry: if (root.servers) root.servers.reload()
            }
        }
    }

    footer: Item {
        width: 1
        height: (root.mode === "lines" ? 6 : 0) + 18
    }

    // The panel behind the rows, from the head's end to the footer's start,
    // scrolling with them.
    DropShadowBox {
        parent: root.contentItem
        z: -2
        target: panel
        shadow: Theme.panelShadow
        radius: panel.radius
        opaqueTarget: panel.color.a === 1
    }

    Rectangle {
        id: panel
        objectName: "lineList"
        parent: root.contentItem
        z: -1
        visible: root.mode === "lines"
        x: root.columnX
        y: root.headerItem ? root.headerItem.y + root.headHeight : 0
        width: root.columnWidth
        height: visible ? root.count * root.rowHeight + 12 : 0
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }

    delegate: ServerLineRow {
        required name
        required isoCode
        required selected
        required property int index
        objectName: "lineRow_" + index
        x: root.columnX + 6
        width: root.columnWidth - 12
        tier: root.page.tier !== undefined ? root.page.tier : 2
        trailing: root.servers ? root.servers.selectedLabel : ""
        enabled: !selected && root.live
        busy: root.servers ? root.servers.busy : false
        onChosen: if (root.servers) root.servers.chooseLine(index)
        // Taken up for another line, the row shows it at once.
        ListView.onPooled: animated = false
        ListView.onReused: animated = true
    }
}
