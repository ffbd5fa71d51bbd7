import QtQuick
import QtWebEngine
import Qel.Ui

// The in-app page's web view; the desktop is reached only as its model
// admits.
WebEngineView {
    // Where the platform lets a web view take a colour, the page's own shows
    // until the document paints.
    property bool tinted: false

    // The page's model, which decides every navigation; it is set before
    // anything loads, and until then the view goes nowhere. The engine would
    // hand an address of a scheme it does not show to the desktop's handler
    // itself unless refused here (it asks only on a user's input).
    property QtObject navigationGuard: null
    settings.unknownUrlSchemePolicy: WebEngineSettings.AllowUnknownUrlSchemesFromUserInteraction
    onNavigationRequested: (request) => {
        if (!navigationGuard || !navigationGuard.admitNavigation(request.url, request.navigationType,
                                                                 request.isMainFrame))
            request.reject()
    }

    // Each main-frame load report as plain values, for the page's model.
    signal loadReported(int status, url url, int errorDomain, int errorCode, string errorString)

    objectName: "webPageView"
    backgroundColor: tinted ? Theme.background : Theme.white
    onLoadingChanged: (info) => loadReported(info.status, info.url, info.errorDomain, info.errorCode,
                                             info.errorString)
}
