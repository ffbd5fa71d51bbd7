import QtQuick
import Qel.Ui
import Qel.Router
import Qel.App

// The routed screens in the adaptive shell, without the entry's coordinators.
Rectangle {
    color: Theme.background
    QelAdaptiveShell {
        anchors.fill: parent
        path: Navigation.path
        RouterView { anchors.fill: parent }
    }
}
