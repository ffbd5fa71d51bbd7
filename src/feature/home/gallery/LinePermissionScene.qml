import QtQuick
import Qel.Ui
import Qel.Home

// The line-permission dialog open over a page.
Rectangle {
    id: scene
    property var request: ({})
    color: Theme.background

    LinePermissionDialog {
        id: dialog
        request: scene.request
    }
    Component.onCompleted: Qt.callLater(() => dialog.open())
}
