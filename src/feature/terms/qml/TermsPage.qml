import QtQuick
import Qel.Ui
import Qel.Router
import Qel.WebPage

// The terms of service: the agreement document, open without sign-in. Once
// it has arrived it shows in the in-app web page, without scripts: the
// document is the service's text, and a script in it could load anything.
QelAgreementPage {
    objectName: "termsPage"
    agreementType: "user-agreement"
    title: Texts.t.text("about.termsOfService")
    onBackRequested: Navigation.back()
    documentPage: Component {
        QelWebPage {
            objectName: "termsPageDocument"
            scriptsEnabled: false
            onBackRequested: Navigation.back()
        }
    }
}
