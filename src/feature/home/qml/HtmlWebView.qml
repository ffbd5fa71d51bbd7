import QtQuick
import QtWebEngine
import Qel.Home

// HtmlView's web view, in a file of its own so that only a notice showing
// loads the web engine (a view inline in HtmlView would load it with the
// home page). Without scripts, local files or new windows; it never leaves
// its document: its notice decides every navigation and reports a tapped
// link as its `linkActivated`.
WebEngineView {
    objectName: "noticeWebView"
    // The notice's document, which also says which navigations stay.
    property NoticeDocument notice

    settings.javascriptEnabled: false
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localStorageEnabled: false
    settings.pluginsEnabled: false
    settings.focusOnNavigationEnabled: false
    onNavigationRequested: (request) => {
        if (!notice || !notice.admit(request.url, request.navigationType, request.isMainFrame))
            request.reject()
    }
    onNewWindowRequested: (request) => {
        if (notice)
            notice.requestWindow(request.requestedUrl, request.userInitiated)
    }
}
