import QtQuick
import QtWebEngine
import Qel.Ui

// The in-app page's web view.
WebEngineView {
    // Where the platform lets a web view take a colour, the page's own shows
    // until the document paints.
    property bool tinted: false

    objectName: "webPageView"
    backgroundColor: tinted ? Theme.background : Theme.white
}
