import QtQuick
import Qel.Ui
import Qel.Router
import Qel.WebPage

// The privacy policy: the agreement document, open without sign-in. Once
// it has arrived it shows in the in-app web page, without scripts: the
// document is the service's text, and a script in it could load anything.
QelAgreementPage {
    objectName: "privacyPage"
    agreementType: "privacy-policy"
    title: Texts.t.text("about.privacyPolicy")
    onBackRequested: Navigation.back()
    documentPage: Component {
        QelWebPage {
            objectName: "privacyPageDocument"
            scriptsEnabled: false
            onBackRequested: Navigation.back()
        }
    }
}
