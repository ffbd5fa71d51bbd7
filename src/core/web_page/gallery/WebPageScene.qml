import QtQuick
import Qel.WebPage

// The in-app page once the entry has given it its address (the gallery's
// service is known only at run time).
Item {
    id: scene
    property string title
    property string url

    Loader {
        anchors.fill: parent
        active: scene.url !== ""
        sourceComponent: QelWebPage {
            title: scene.title
            url: scene.url
        }
    }
}
