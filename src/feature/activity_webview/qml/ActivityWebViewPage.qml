import QtQuick
import Qel.Ui
import Qel.Router
import Qel.ActivityWebview

// The activity route's page: the header with the title, back and refresh,
// and below it the loading view, the failure view, the web view or the web
// error view. The web view exists from the page's start (its loader is
// the first thing that starts the web engine in the client).
Rectangle {
    id: root

    // The route's extra object (the launch's arguments) and its query (the
    // arguments of a bare location).
    property var args: Route.extra
    property var query: Route.query

    // The header's back, or the router's back keys.
    signal backRequested()

    color: Theme.background
    onBackRequested: model.back()

    ActivityWebViewModel {
        id: model
        objectName: "activityModel"
        args: root.args
        query: root.query
        webView: surface.item
    }

    // The activity is prepared once the page shows its first frame.
    Component.onCompleted: Qt.callLater(model.start)

    QelAppHeader {
        id: header
        objectName: "activityHeader"
        width: parent.width
        title: model.title !== "" ? model.title : Texts.t.text("activity.title")
        onBack: root.backRequested()
        trailing: QelIconButton {
            objectName: "activityRefresh"
            icon: "refresh"
            tooltip: Texts.t.text("activity.refresh")
            onClicked: model.resetAndReload()
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 720)

        Loader {
            id: surface
            objectName: "activitySurface"
            anchors.fill: parent
            visible: model.body === ActivityWebViewModel.Web
            source: "ActivityWebSurface.qml"
            onLoaded: item.tinted = model.tintsWebView
            onStatusChanged: if (status === Loader.Error) model.webViewFailed("the web view could not be created")
            Connections {
                target: model
                function onWebViewWanted() {
                    surface.active = false
                    surface.active = true
                }
            }
        }

        ActivityLoadingView {
            objectName: "activityLoading"
            anchors.fill: parent
            visible: model.body === ActivityWebViewModel.Loading
                     || (model.body === ActivityWebViewModel.Web && model.loading)
        }

        ActivityErrorView {
            objectName: "activityFailure"
            anchors.fill: parent
            visible: model.body === ActivityWebViewModel.Failure
            title: model.failureTitleKey !== "" ? Texts.t.text(model.failureTitleKey) : ""
            detail: model.failureDetail
            onRetry: model.retry()
        }

        ActivityErrorView {
            objectName: "activityWebError"
            anchors.fill: parent
            visible: model.body === ActivityWebViewModel.WebError
            title: Texts.t.text("activity.pageLoadFailed")
            detail: model.errorMessageKey !== "" ? Texts.t.text(model.errorMessageKey) : ""
            offersBrowser: true
            onRetry: model.resetAndReload()
            onOpenInBrowser: model.openInBrowser()
        }
    }
}
