import QtQuick
import Qel.Ui

// A legal agreement by its type ("privacy-policy", "user-agreement"). Until
// the document arrives it is an inner page with a spinner, or the failure
// text and a retry. Once it arrives, documentPage (the in-app web page,
// given the title, url and html) takes its place; without one the HTML is
// shown as rich text.
Item {
    id: root

    property string agreementType
    property string title
    property Component documentPage: null

    signal backRequested()

    AgreementViewModel {
        id: model
        agreementType: root.agreementType
    }

    Loader {
        anchors.fill: parent
        active: model.status === AgreementViewModel.Ready && root.documentPage !== null
        sourceComponent: root.documentPage
        onLoaded: {
            for (const [key, value] of [["title", root.title], ["url", model.url], ["html", model.html]]) {
                if (item.hasOwnProperty(key))
                    item[key] = value
            }
        }
    }

    QelPageScaffold {
        anchors.fill: parent
        visible: model.status !== AgreementViewModel.Ready || root.documentPage === null
        title: root.title
        onBackRequested: root.backRequested()

        QelSpinner {
            objectName: "agreementSpinner"
            anchors.centerIn: parent
            visible: model.status === AgreementViewModel.Loading
            size: 24
        }

        Column {
            objectName: "agreementFailure"
            anchors.centerIn: parent
            width: parent.width - 64
            visible: model.status === AgreementViewModel.Failed
            bottomPadding: 60

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "cloud-off"
                size: 40
                color: Theme.textMuted
            }
            Item { width: 1; height: 16 }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: Texts.t.text("errors.pageLoadFailed")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Kit.textStyle(Theme.bodyStrong, 15, 700)
                color: Theme.textPrimary
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Item { width: 1; height: 8 }
            QelTextButton {
                objectName: "agreementRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: Texts.t.text("common.retry")
                fontSize: 14
                onClicked: model.retry()
            }
        }

        Flickable {
            objectName: "agreementText"
            anchors.fill: parent
            visible: model.status === AgreementViewModel.Ready
            contentWidth: width
            contentHeight: panel.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            QelGlass {
                id: panel
                x: 20
                y: 8
                width: parent.width - 40
                Text {
                    objectName: "agreementBody"
                    width: parent.width
                    // The service's HTML without its pictures (rich text
                    // fetches them from anywhere).
                    text: model.html !== "" ? model.richText : model.url
                    textFormat: model.html !== "" ? Text.RichText : Text.PlainText
                    wrapMode: Text.Wrap
                    font: Kit.textStyle(Theme.body, 14, 400)
                    color: Theme.textSecondary
                    linkColor: Theme.accentText
                }
            }
        }
    }
}
