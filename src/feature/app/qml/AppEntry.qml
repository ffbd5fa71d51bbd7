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
        // A click beside any page's text field ends typing in it.
        QelDismissKeyboard {
            anchors.fill: parent
            RouterView {
                objectName: "routerView"
                anchors.fill: parent
            }
        }
    }
}
