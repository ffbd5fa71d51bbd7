import QtQuick
import Qel.Ui
import Qel.Home

// A notice's HTML in a small web view: loaded once, wrapped for the theme
// it opened in, without scripts, local files or new windows. The view never
// leaves its document; a tapped link is reported as `linkActivated`.
Item {
    id: view
    property string html
    signal linkActivated(url link)

    // The document is fixed at its first read, so it is read only once both
    // the page and the theme are set (the page alone would wrap it light).
    property bool complete: false
    Component.onCompleted: complete = true

    NoticeDocument {
        id: notice
        html: view.html
        dark: Theme.isDark
        onLinkActivated: (link) => view.linkActivated(link)
    }

    // The web engine is loaded and started only when a notice shows.
    Loader {
        anchors.fill: parent
        active: view.complete && notice.document !== ""
        source: "HtmlWebView.qml"
        onLoaded: {
            item.notice = notice
            item.loadHtml(notice.document)
        }
    }
}
