import QtQuick
import Qel.Ui
import Qel.Router
import Qel.WebPage

// The terms of service: the agreement document, open without sign-in. Once
// it has arrived it shows in the in-app web page.
QelAgreementPage {
    objectName: "termsPage"
    agreementType: "user-agreement"
    title: Texts.t.text("about.termsOfService")
    onBackRequested: Navigation.back()
    documentPage: Component {
        QelWebPage {
            objectName: "termsPageDocument"
            onBackRequested: Navigation.back()
        }
    }
}
