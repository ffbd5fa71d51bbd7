import QtQuick
import QtWebEngine
import Qel.Ui

// The activity's web view. Its page scripts run without restriction; the
// page reaches the client only through the bridge installed on it.
WebEngineView {
    // Where the platform lets a web view take a colour, the page's own shows
    // until the document paints.
    property bool tinted: false

    objectName: "activityWebView"
    backgroundColor: tinted ? Theme.background : Theme.white
}
