import QtQuick
import QtWebEngine
import Qel.Ui
import Qel.Home

// A notice's HTML in a small web view: loaded once, wrapped for the theme
// it opened in, without scripts, local files or new windows. The view never
// leaves its document; a tapped link is reported as `linkActivated`.
Item {
    id: view
    property string html
    signal linkActivated(url link)

    NoticeDocument {
        id: notice
        html: view.html
        dark: Theme.isDark
    }

    // The web engine starts only when a notice shows.
    Loader {
        anchors.fill: parent
        active: notice.document !== ""
        sourceComponent: WebEngineView {
            id: web
            settings.javascriptEnabled: false
            settings.javascriptCanOpenWindows: false
            settings.javascriptCanAccessClipboard: false
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            settings.localStorageEnabled: false
            settings.pluginsEnabled: false
            settings.focusOnNavigationEnabled: false
            onNavigationRequested: (request) => {
                if (notice.admit(request.url, request.isMainFrame))
                    return
                request.reject()
                if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation)
                    view.linkActivated(request.url)
            }
            onNewWindowRequested: (request) => {
                if (request.userInitiated)
                    view.linkActivated(request.requestedUrl)
            }
            Component.onCompleted: loadHtml(notice.document)
        }
    }
}
