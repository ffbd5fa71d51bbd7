import QtQuick
import Qel.Ui
import Qel.QelPages
import Qel.Router

// Setting a new password with a verification code: the code goes to the
// e-mail address or phone number typed in; a code received earlier works
// too. Messages show in the floating card at the bottom.
QelPageScaffold {
    id: page
    objectName: "passwordResetPage"
    title: Texts.t.text("qelPages.passwordReset")

    onBackRequested: Navigation.back()

    // Done: the page goes; as the only page it stays.
    PasswordResetViewModel {
        id: model
        onFinished: Navigation.pop()
    }

    function err(key) { return key !== "" ? Texts.t.text(key) : "" }

    Connections {
        target: model
        function onFocusRequested(field) {
            const fields = { identifier: identifierField, code: codeField, password: passwordField,
                             confirmation: confirmationField }
            if (fields[field])
                fields[field].focusField()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        QelDismissKeyboard {
            width: flick.width
            height: flick.contentHeight

            Column {
                id: column
                x: 16
                y: 8
                width: flick.width - 32
                spacing: 14

                HeroPanel {
                    width: parent.width
                    icon: "key"
                    title: Texts.t.text("qelPages.passwordHero")
                    text: Texts.t.text("qelPages.passwordHeroDesc")
                }

                QelGlass {
                    width: parent.width

                    Column {
                        width: parent.width
                        spacing: 12

                        QelAuthField {
                            id: identifierField
                            objectName: "identifierField"
                            width: parent.width
                            label: Texts.t.text("auth.email") + " / " + Texts.t.text("auth.phone")
                            hint: Texts.t.text("auth.emailPlaceholder") + " / " + Texts.t.text("auth.phonePlaceholder")
                            icon: "at-sign"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: model.identifier
                            errorText: page.err(model.identifierError)
                            onEdited: (t) => model.identifier = t
                            onAccepted: codeField.focusField()
                            sendCodeButton: QelSendCodeButton {
                                objectName: "sendCodeButton"
                                compact: true
                                enabled: model.identifierValid
                                loading: model.sendingCode
                                countdown: model.countdown
                                sent: model.codeSent
                                onClicked: model.sendCode()
                            }
                        }
                        QelAuthField {
                            id: codeField
                            objectName: "codeField"
                            width: parent.width
                            label: Texts.t.text("auth.verificationCode")
                            hint: "123456"
                            icon: "pin"
                            inputMethodHints: Qt.ImhPreferNumbers
                            text: model.code
                            errorText: page.err(model.codeError)
                            onEdited: (t) => model.code = t
                            onAccepted: passwordField.focusField()
                        }
                        QelAuthField {
                            id: passwordField
                            objectName: "passwordField"
                            width: parent.width
                            label: Texts.t.text("auth.newPassword")
                            hint: Texts.t.text("auth.passwordPlaceholder")
                            icon: "lock"
                            obscure: true
                            text: model.password
                            errorText: page.err(model.passwordError)
                            onEdited: (t) => model.password = t
                            onAccepted: confirmationField.focusField()
                        }
                        QelAuthField {
                            id: confirmationField
                            objectName: "confirmationField"
                            width: parent.width
                            label: Texts.t.text("auth.confirmPassword")
                            hint: Texts.t.text("auth.passwordPlaceholder")
                            icon: "lock-reset"
                            obscure: true
                            text: model.confirmation
                            errorText: page.err(model.confirmationError)
                            onEdited: (t) => model.confirmation = t
                            onAccepted: page.forceActiveFocus()
                        }
                        Item { width: 1; height: 6 }
                        QelPrimaryButton {
                            objectName: "resetSubmit"
                            width: parent.width
                            icon: "check"
                            label: Texts.t.text("auth.resetPassword")
                            loadingLabel: Texts.t.text("common.loading")
                            loading: model.submitting
                            onClicked: model.reset()
                        }
                    }
                }
            }
        }
    }
}
