import QtQuick
import Qel.Ui
import Qel.Router
import Qel.WebPage

// The privacy policy: the agreement document, open without sign-in. Once
// it has arrived it shows in the in-app web page.
QelAgreementPage {
    objectName: "privacyPage"
    agreementType: "privacy-policy"
    title: Texts.t.text("about.privacyPolicy")
    onBackRequested: Navigation.back()
    documentPage: Component {
        QelWebPage {
            objectName: "privacyPageDocument"
            onBackRequested: Navigation.back()
        }
    }
}
