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
            height: visible ? rows.height + 12 : 0
            radius: 24
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            Column {
                id: rows
                x: 6
                y: 6
                width: parent.width - 12

                Repeater {
                    model: root.mode === "lines" ? root.page.lines : []

                    ServerLineRow {
                        required property var modelData
                        required property int index
                        objectName: "lineRow_" + index
                        width: rows.width
                        name: modelData.name
                        isoCode: modelData.isoCode
                        selected: modelData.selected
                        tier: root.page.tier
                        trailing: root.model ? root.model.selectedLabel : ""
                        enabled: !selected && root.live
                        busy: root.model ? root.model.busy : false
                        onChosen: if (root.model) root.model.chooseLine(index)
                    }
                }
            }
        }
    }
}
