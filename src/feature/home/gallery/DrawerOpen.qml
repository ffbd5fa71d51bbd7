import QtQuick
import Qel.Home

// The home page with its side drawer open.
HomePage {
    id: page
    Component.onCompleted: Qt.callLater(() => page.openDrawer())
}
