import QtQuick
import QtWebEngine
import Qel.Ui

// The activity's web view. Its page scripts run without restriction; the
// page reaches the client only through the bridge installed on it.
WebEngineView {
    // Where the platform lets a web view take a colour, the page's own shows
    // until the document paints.
    property bool tinted: false

    // Each main-frame load report as plain values, for the page's model.
    signal loadReported(int status, url url, int errorDomain, int errorCode, string errorString)

    objectName: "activityWebView"
    backgroundColor: tinted ? Theme.background : Theme.white
    onLoadingChanged: (info) => loadReported(info.status, info.url, info.errorDomain, info.errorCode,
                                             info.errorString)
}
