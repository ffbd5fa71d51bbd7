import QtQuick
import Qel.Ui
import Qel.Router
import Qel.App

// The application tree: the entry that keeps the client's coordinators
// running, and the routed screens in the adaptive shell.
Item {
    id: root
    objectName: "appEntry"

    AppEntryModel {
        id: entry
    }

    QelAdaptiveShell {
        anchors.fill: parent
        path: Navigation.path
        RouterView {
            objectName: "routerView"
            anchors.fill: parent
        }
    }
}
