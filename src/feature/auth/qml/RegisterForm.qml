import QtQuick
import Qel.Ui
import Qel.Auth

// Create an account: a code goes to the e-mail address or phone number
// (which then stays locked until "Change"), then the code, a password and
// its confirmation, and the terms. Guest entry below, and the way back to
// signing in.
Column {
    id: root
    objectName: "registerForm"
    signal back()
    signal termsRequested()
    signal privacyRequested()

    spacing: 0

    RegisterFormViewModel {
        id: model
    }

    function err(key) { return key !== "" ? Texts.t.text(key) : "" }

    // A locked identifier shows from its start.
    Connections {
        target: model
        function onCodeSentChanged() {
            if (model.codeSent)
                identifierField.input.cursorPosition = 0
        }
    }
    Connections {
        target: model
        function onFocusRequested(field) {
            const fields = { identifier: identifierField, code: codeInput, password: passwordField,
                             confirmation: confirmationField }
            if (fields[field])
                fields[field].focusField()
        }
    }

    QelAuthCard {
        width: parent.width

        Column {
            width: parent.width
            spacing: 14

            Column {
                width: parent.width
                spacing: 0

                QelAuthField {
                    id: identifierField
                    objectName: "identifierField"
                    width: parent.width
                    label: Texts.t.text("auth.email") + " / " + Texts.t.text("auth.phone")
                    hint: Texts.t.text("auth.emailPlaceholder") + " / " + Texts.t.text("auth.phonePlaceholder")
                    icon: "user"
                    editable: !model.codeSent
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    text: model.identifier
                    errorText: root.err(model.identifierError)
                    onEdited: (t) => model.identifier = t
                    sendCodeButton: QelSendCodeButton {
                        objectName: "sendCodeButton"
                        compact: true
                        enabled: model.identifierValid && !model.busy
                        loading: model.sendingCode
                        countdown: model.countdown
                        sent: model.codeSent
                        onClicked: model.sendCode()
                    }
                }
                Item {
                    width: parent.width
                    height: sentRow.visible ? sentRow.height : validHint.visible ? validHint.implicitHeight : 0

                    Row {
                        id: sentRow
                        visible: model.codeSent
                        width: parent.width
                        spacing: 6
                        QelAuthHint {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.t.text("auth.enterVerificationCode")
                        }
                        QelAuthLink {
                            objectName: "changeIdentifierLink"
                            anchors.verticalCenter: parent.verticalCenter
                            // Level with the hint's text, which sits 6 lower in its line.
                            anchors.verticalCenterOffset: 3
                            text: Texts.t.text("auth.changeIdentifier")
                            fontSize: 12
                            onClicked: model.changeIdentifier()
                        }
                    }
                    QelAuthHint {
                        id: validHint
                        objectName: "identifierValidHint"
                        width: parent.width
                        visible: !model.codeSent && model.identifierError === "" && model.identifierValid
                        success: true
                        text: Texts.t.text("auth.identifierValid")
                    }
                }
            }

            Column {
                width: parent.width
                visible: model.codeSent
                spacing: 0
                QelAuthLabel {
                    width: parent.width
                    text: Texts.t.text("auth.verificationCode")
                }
                QelVerificationCodeInput {
                    id: codeInput
                    objectName: "codeInput"
                    width: parent.width
                    value: model.code
                    errorText: root.err(model.codeError)
                    onEdited: (c) => model.code = c
                    onAccepted: passwordField.focusField()
                }
            }

            Column {
                width: parent.width
                spacing: 0
                QelAuthField {
                    id: passwordField
                    objectName: "passwordField"
                    width: parent.width
                    label: Texts.t.text("auth.password")
                    hint: Texts.t.text("auth.passwordPlaceholder")
                    icon: "lock"
                    obscure: true
                    text: model.password
                    errorText: root.err(model.passwordError)
                    onEdited: (t) => model.password = t
                    onAccepted: confirmationField.focusField()
                }
                QelAuthHint {
                    width: parent.width
                    visible: model.passwordError === ""
                    text: Texts.t.text("auth.atLeast8Characters")
                }
            }

            QelAuthField {
                id: confirmationField
                objectName: "confirmationField"
                width: parent.width
                label: Texts.t.text("auth.confirmPassword")
                hint: Texts.t.text("auth.passwordPlaceholder")
                icon: "lock"
                obscure: true
                text: model.confirmation
                errorText: root.err(model.confirmationError)
                onEdited: (t) => model.confirmation = t
                onAccepted: root.forceActiveFocus()
            }

            Column {
                width: parent.width
                spacing: 0

                Row {
                    width: parent.width
                    spacing: 4
                    QelAuthCheckbox {
                        id: agreement
                        objectName: "agreementCheckbox"
                        value: model.agreed
                        accessibleName: Texts.t.text("auth.agreeToTerms") + Texts.t.text("auth.termsOfService")
                                        + Texts.t.text("auth.and") + Texts.t.text("auth.privacyPolicy")
                        onToggled: (on) => model.agreed = on
                    }
                    Flow {
                        // Its first line beside the box.
                        y: 2
                        width: parent.width - agreement.width - parent.spacing
                        QelPressable {
                            objectName: "agreeText"
                            implicitWidth: agreeLabel.implicitWidth
                            implicitHeight: agreeLabel.implicitHeight + 8
                            radius: 6
                            showInk: false
                            accessibleName: Texts.t.text("auth.agreeToTerms")
                            onClicked: model.toggleAgreement()
                            Text {
                                id: agreeLabel
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: Texts.t.text("auth.agreeToTerms").replace(/ $/, "\u00a0")
                                font: Kit.textStyle(Theme.body, 13, 500)
                                color: Theme.textSecondary
                            }
                        }
                        QelAuthLink {
                            objectName: "termsLink"
                            text: Texts.t.text("auth.termsOfService")
                            onClicked: root.termsRequested()
                        }
                        Text {
                            textFormat: Text.PlainText
                            height: agreeLabel.implicitHeight + 8
                            verticalAlignment: Text.AlignVCenter
                            text: Texts.t.text("auth.and").replace(/ /g, "\u00a0")
                            font: Kit.textStyle(Theme.body, 13, 500)
                            color: Theme.textSecondary
                        }
                        QelAuthLink {
                            objectName: "privacyLink"
                            text: Texts.t.text("auth.privacyPolicy")
                            onClicked: root.privacyRequested()
                        }
                    }
                }
                QelAuthHint {
                    objectName: "agreementError"
                    width: parent.width
                    visible: model.agreementError !== ""
                    error: true
                    text: root.err(model.agreementError)
                }
            }

            Item { width: 1; height: 4 }
            QelAuthPrimaryButton {
                objectName: "signUpSubmit"
                width: parent.width
                label: Texts.t.text("auth.signUp")
                loadingLabel: Texts.t.text("auth.signUpLoading")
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
        objectName: "signInFoot"
        linkName: "signInLink"
        anchors.horizontalCenter: parent.horizontalCenter
        leadText: Texts.t.text("auth.alreadyHaveAccount")
        linkText: Texts.t.text("auth.signInLink")
        onClicked: root.back()
    }
}
