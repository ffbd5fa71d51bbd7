import QtQuick
import Qel.Router
import Qel.WebPage

// The router's page for a link or an agreement text: what to show comes
// with the location (title, url, html); back takes it off again, which ends
// the opener's wait.
QelWebPage {
    objectName: "linkWebPage"
    readonly property var request: Route.extra ? Route.extra : ({})
    title: request.title ? request.title : ""
    url: request.url ? request.url : ""
    html: request.html ? request.html : ""
    onBackRequested: Navigation.back()
}
