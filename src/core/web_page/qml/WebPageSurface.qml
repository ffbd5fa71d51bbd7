import QtQuick
import QtWebEngine
import Qel.Ui

// The in-app page's web view.
WebEngineView {
    // Where the platform lets a web view take a colour, the page's own shows
    // until the document paints.
    property bool tinted: false

    // Each main-frame load report as plain values, for the page's model.
    signal loadReported(int status, url url, int errorDomain, int errorCode, string errorString)

    objectName: "webPageView"
    backgroundColor: tinted ? Theme.background : Theme.white
    onLoadingChanged: (info) => loadReported(info.status, info.url, info.errorDomain, info.errorCode,
                                             info.errorString)
}
