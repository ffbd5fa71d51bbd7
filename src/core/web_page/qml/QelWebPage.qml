import QtQuick
import Qel.Ui
import Qel.WebPage

// The in-app web page: the header with the title and back, a thin progress
// bar while loading, and the web view; an error text with a retry button in
// its place when the page fails or takes too long. No bridge: the page
// cannot reach the client. Give it `url`, or `html` when there is no
// address; `url` wins when both are given.
Rectangle {
    id: root

    property string title
    property string url
    property string html
    // Off for documents that must not run scripts (the agreements).
    property bool scriptsEnabled: true

    // Back was pressed: whoever showed the page takes it away.
    signal backRequested()

    color: Theme.background

    WebPageModel {
        id: model
        objectName: "webPageModel"
        url: root.url
        html: root.html
        scriptsEnabled: root.scriptsEnabled
        webView: surface.item
    }

    QelAppHeader {
        id: header
        objectName: "webPageHeader"
        width: parent.width
        title: root.title
        onBack: root.backRequested()
    }

    Item {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Loader {
            id: surface
            objectName: "webPageSurface"
            anchors.fill: parent
            visible: model.errorKey === ""
            source: "WebPageSurface.qml"
            onLoaded: item.tinted = model.tintsWebView
        }

        Column {
            objectName: "webPageError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 20
            visible: model.errorKey !== ""

            Text {
                objectName: "webPageErrorText"
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: model.errorKey !== "" ? Texts.t.text(model.errorKey) : ""
                font: Theme.body
                color: Theme.textSecondary
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            QelPrimaryButton {
                objectName: "webPageRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: Texts.t.text("common.retry")
                onClicked: model.retry()
            }
        }
    }

    // Over the web view's top edge rather than above it: the page does not
    // keep a 2 px strip once loading ends, nor jump when it does.
    QelProgressLine {
        id: progress
        objectName: "webPageProgress"
        anchors.top: header.bottom
        width: parent.width
        visible: model.loading
    }
}
