import QtQuick
import Qel.Ui
import Qel.Servers

// The search field, the note while connected, and the pager of groups
// holding the shown group's lines.
Column {
    id: root
    property ServersViewModel model
    // The scrolling pane around the column (see ServerLinePage).
    property Flickable viewport: null

    ServerSearchField {
        id: search
        width: parent.width
        Component.onCompleted: text = root.model ? root.model.query : ""
        onEdited: (text) => { if (root.model) root.model.query = text }
    }

    Item { width: 1; height: 12 }

    ServerNote {
        objectName: "connectedNote"
        width: parent.width
        visible: root.model !== null && root.model.connected
    }

    Item {
        width: 1
        height: 10
        visible: root.model !== null && root.model.connected
    }

    QelGroupPager {
        id: pager
        objectName: "groupPager"
        width: parent.width
        height: implicitHeight
        index: root.model ? root.model.shownIndex : 0
        count: root.model ? root.model.groupCount : 0
        pageKey: root.model ? root.model.page.key : ""
        label: root.model ? root.model.shownLabel : ""
        page: Component {
            ServerLinePage {
                model: root.model
                viewport: root.viewport
            }
        }
        onPageRequested: (index) => root.model.showGroup(index)
    }
}
