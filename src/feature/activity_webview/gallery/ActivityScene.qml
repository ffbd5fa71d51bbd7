import QtQuick
import Qel.ActivityWebview

// The activity page once the entry has given it its arguments (the
// gallery's service is known only at run time).
Item {
    id: scene
    property var args

    Loader {
        anchors.fill: parent
        active: scene.args !== undefined
        sourceComponent: ActivityWebViewPage {
            args: scene.args
        }
    }
}
