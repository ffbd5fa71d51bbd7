import QtQuick
import Qel.Ui
import Qel.Auth

// Sign in with an e-mail address or phone number and a password; guest
// entry below, and the way to registration. Enter only moves the focus:
// the button submits.
Column {
    id: root
    objectName: "loginForm"
    signal signUp()
    signal forgotPassword()

    spacing: 0

    LoginFormViewModel {
        id: model
    }

    function err(key) { return key !== "" ? Texts.t.text(key) : "" }

    Connections {
        target: model
        function onFocusRequested(field) {
            if (field === "identifier")
                identifierField.focusField()
            else if (field === "password")
                passwordField.focusField()
        }
    }

    QelAuthCard {
        width: parent.width

        Column {
            width: parent.width
            spacing: 14

            QelAuthField {
                id: identifierField
                objectName: "identifierField"
                width: parent.width
                label: Texts.t.text("auth.email") + " / " + Texts.t.text("auth.phone")
                hint: Texts.t.text("auth.emailPlaceholder") + " / " + Texts.t.text("auth.phonePlaceholder")
                icon: "user"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: model.identifier
                errorText: root.err(model.identifierError)
                onEdited: (t) => model.identifier = t
                onAccepted: passwordField.focusField()
            }
            QelAuthField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                label: Texts.t.text("auth.password")
                labelLink: QelAuthLink {
                    objectName: "forgotPasswordLink"
                    text: Texts.t.text("auth.forgotPassword")
                    onClicked: root.forgotPassword()
                }
                hint: Texts.t.text("auth.passwordPlaceholder")
                icon: "lock"
                obscure: true
                text: model.password
                errorText: root.err(model.passwordError)
                onEdited: (t) => model.password = t
                onAccepted: root.forceActiveFocus()
            }
            Item { width: 1; height: 4 }
            QelAuthPrimaryButton {
                objectName: "signInSubmit"
                width: parent.width
                label: Texts.t.text("auth.signIn")
                loadingLabel: Texts.t.text("auth.signInLoading")
                loading: model.submitting
                busy: model.busy
                onClicked: model.submit()
            }
        }
    }

    Item { width: 1; height: 18 }
    QelAuthDivider {
        width: parent.width
        text: Texts.t.text("auth.or")
    }
    Item { width: 1; height: 18 }
    QelAuthSecondaryButton {
        objectName: "guestButton"
        width: parent.width
        icon: "zap"
        label: Texts.t.text("auth.continueAsGuest")
        loadingLabel: Texts.t.text("auth.guestLoading")
        loading: model.guestLoading
        busy: model.busy
        onClicked: model.continueAsGuest()
    }
    Item { width: 1; height: 18 }
    QelAuthFootLink {
        objectName: "signUpFoot"
        linkName: "signUpLink"
        anchors.horizontalCenter: parent.horizontalCenter
        leadText: Texts.t.text("auth.noAccount")
        linkText: Texts.t.text("auth.signUpLink")
        onClicked: root.signUp()
    }
}
