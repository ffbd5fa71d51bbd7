import QtQuick
import Qel.Ui

// The sign-in control kit: fields in every state (empty, focused, error,
// focused with error, disabled, password hidden and shown, with a send-code
// button), the code entry, hints, checkbox, divider, foot link, card.
Rectangle {
    id: root
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 440)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 14

        QelAuthCard {
            width: parent.width
            Column {
                width: parent.width
                spacing: 12
                QelAuthField {
                    width: parent.width
                    label: "Email or phone"
                    icon: "mail"
                    hint: "Enter your email or phone"
                    labelLink: QelAuthLink { text: "Forgot password?" }
                }
                QelAuthField { id: focusedField; width: parent.width; icon: "mail"; hint: "Email"; text: "focused@example.com" }
                QelAuthField {
                    width: parent.width
                    icon: "lock"
                    hint: "Password"
                    obscure: true
                    text: "short"
                    errorText: "Use at least 8 characters"
                }
                QelAuthField {
                    width: parent.width
                    icon: "lock"
                    hint: "Password"
                    obscure: true
                    obscured: false
                    text: "shown password"
                }
                QelAuthField { width: parent.width; icon: "mail"; hint: "Email"; text: "disabled@example.com"; enabled: false }
                QelAuthField {
                    width: parent.width
                    icon: "mail"
                    hint: "Email"
                    text: "guest@example.com"
                    sendCodeButton: QelSendCodeButton { compact: true; countdown: 42; sent: true }
                }
                QelVerificationCodeInput { width: parent.width; value: "" }
                QelVerificationCodeInput { width: parent.width; value: "12345"; errorText: "The code has 6 digits" }
                QelAuthHint { width: parent.width; text: "We sent a code to your email"; success: true }
                QelAuthHint { width: parent.width; text: "Codes expire after 10 minutes" }
                Row {
                    spacing: 6
                    QelAuthCheckbox { value: true; Accessible.name: "I agree" }
                    QelAuthCheckbox { value: false; Accessible.name: "Remember me" }
                    Text {
                        y: 3
                        text: "I agree to the terms"
                        font: Theme.label
                        color: Theme.textSecondary
                    }
                }
                QelAuthDivider { width: parent.width; text: "or" }
                QelAuthFootLink { width: parent.width; leadText: "No account?"; linkText: "Sign up" }
            }
        }
    }

    function focusField() { focusedField.focusField() }
}
