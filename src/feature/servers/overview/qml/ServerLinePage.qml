import QtQuick
import Qel.Ui
import Qel.Servers

// One page of the group pager: the spinner, the failure with its retry,
// the empty note, or the panel of lines. It follows the view-model while
// its group is the shown one; once another group slides in, it keeps what
// it showed until it has slid out.
Item {
    id: root
    property var pageKey
    property ServersViewModel model
    property var page: ({})
    // The scrolling pane that holds the page; without one every row is made.
    property Flickable viewport: null

    readonly property string mode: page.mode !== undefined ? page.mode : "loading"
    // Only the page of the shown group takes choices.
    readonly property bool live: model !== null && model.page.key === pageKey

    implicitHeight: content.implicitHeight

    Component.onCompleted: follow()
    function follow() {
        if (root.live)
            root.page = root.model.page
    }
    Connections {
        target: root.model
        function onChanged() { root.follow() }
    }
    Connections {
        target: root.viewport
        function onContentYChanged() { rows.place() }
        function onHeightChanged() { rows.place() }
        function onContentHeightChanged() { rows.place() }
    }
    onViewportChanged: rows.place()
    onYChanged: rows.place()
    onWidthChanged: rows.place()

    Item {
        id: content
        width: parent.width
        implicitHeight: root.mode === "loading" ? spinnerBox.height
                        : root.mode === "lines" ? panel.height : empty.implicitHeight

        Item {
            id: spinnerBox
            objectName: "linesLoading"
            visible: root.mode === "loading"
            width: parent.width
            height: 96
            QelSpinner {
                anchors.centerIn: parent
                size: 32
            }
        }

        ServerEmpty {
            id: empty
            objectName: root.mode === "error" ? "linesError" : "linesEmpty"
            visible: root.mode === "error" || root.mode === "empty"
            width: parent.width
            showRetry: root.mode === "error"
            icon: root.mode === "error" ? "alert-circle"
                  : root.page.empty === "noMatch" ? "search-off" : "cloud-off"
            message: root.mode === "error" ? Texts.t.text("common.loadFailed")
                     : root.page.empty === "noMatch" ? Texts.t.text("servers.noMatch")
                     : Texts.t.text("servers.noServers")
            onRetry: if (root.model) root.model.reload()
        }

        DropShadowBox {
            target: panel
            shadow: Theme.panelShadow
            radius: panel.radius
        }

        Rectangle {
            id: panel
            objectName: "lineList"
            visible: root.mode === "lines"
            width: parent.width
            height: visible ? rows.fullHeight + 12 : 0
            radius: 24
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            // The pane scrolls, not this list: the list covers only the part
            // of the panel in the pane's sight and shows the rows lying there,
            // so only those rows (and a small margin) exist at a time.
            ListView {
                id: rows
                objectName: "lineRows"
                readonly property int rowHeight: 54
                readonly property real fullHeight: count * rowHeight
                // Where the sight starts within the rows, and how much of
                // them it covers.
                property real sightTop: 0
                property real sightSpan: fullHeight

                x: 6
                y: 6 + sightTop
                width: parent.width - 12
                height: Math.max(0, Math.min(sightSpan, fullHeight - sightTop))
                interactive: false
                cacheBuffer: rowHeight * 2
                // A row scrolled away is kept for the next line that comes
                // into sight rather than made again.
                reuseItems: true
                currentIndex: -1
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                model: root.live && root.model ? root.model.lines : null

                delegate: ServerLineRow {
                    required name
                    required isoCode
                    required selected
                    required property int index
                    objectName: "lineRow_" + index
                    width: rows.width
                    tier: root.page.tier !== undefined ? root.page.tier : 2
                    trailing: root.model ? root.model.selectedLabel : ""
                    enabled: !selected && root.live
                    busy: root.model ? root.model.busy : false
                    onChosen: if (root.model) root.model.chooseLine(index)
                    // Taken up for another line, the row shows it at once.
                    ListView.onPooled: animated = false
                    ListView.onReused: animated = true
                }

                function place() {
                    const pane = root.viewport
                    if (!pane || !panel.visible) {
                        sightTop = 0
                        sightSpan = pane ? 0 : fullHeight
                    } else {
                        const start = pane.contentY - panel.mapToItem(pane.contentItem, 0, 6).y
                        sightTop = Math.max(0, Math.min(start, fullHeight))
                        sightSpan = Math.max(0, pane.height + Math.min(0, start))
                    }
                    contentY = originY + sightTop
                }
                onCountChanged: place()
                onVisibleChanged: place()
                onHeightChanged: contentY = originY + sightTop
                Component.onCompleted: place()
            }
        }
    }
}
