import QtQuick
import Qel.Ui

// The agreement page while its document loads, after a failure, and with
// the document shown as text.
QelAgreementPage {
    agreementType: "privacy-policy"
    title: "Privacy Policy"
}
