import QtQuick
import Qel.Ui
import Qel.Bind
import Qel.Router

// Binding an e-mail address or phone number and a password to the signed-in
// (guest) account: send a code, enter it, choose and confirm a password.
// The account keeps its sign-in; afterwards the page goes back.
Item {
    id: page
    objectName: "bindAuthPage"

    BindAuthViewModel {
        id: model
        onFinished: page.leave()
    }

    // Back to where the page came from, else to the profile.
    function leave() {
        if (!Navigation.pop())
            Navigation.go("/profile")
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
            const fields = { identifier: identifierField, password: passwordField, confirmation: confirmationField }
            if (fields[field])
                fields[field].focusField()
        }
    }

    GradientRect {
        anchors.fill: parent
        gradient: Theme.pageGradient
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onMovementStarted: page.forceActiveFocus()

        QelDismissKeyboard {
            width: flick.width
            height: flick.contentHeight

            Column {
                id: column
                x: Math.max(16, (parent.width - width) / 2)
                y: 16
                width: Math.min(440, flick.width - 32)
                spacing: 0

                Item {
                    width: parent.width
                    height: 44
                    QelIconButton {
                        objectName: "backButton"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "back-arrow"
                        tooltip: Texts.t.text("common.back")
                        onClicked: Navigation.back()
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        Accessible.ignored: true
                        QelRocketMark {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 28
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: "QEL"
                            font: Kit.textStyle(Theme.title, 18, 900, 3)
                            color: Theme.textPrimary
                        }
                    }
                }
                Item { width: 1; height: 20 }
                Text {
                    objectName: "bindTitle"
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: Texts.t.text("profile.bindNow")
                    font: Theme.display
                    color: Theme.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { width: 1; height: 6 }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: Texts.t.text("profile.bindDesc")
                    font: Kit.textStyle(Theme.body, 14, 500)
                    color: Theme.textMuted
                }
                Item { width: 1; height: 20 }

                QelAuthCard {
                    objectName: "bindStatusCard"
                    width: parent.width
                    visible: model.hasAccount

                    Column {
                        width: parent.width
                        spacing: 12
                        Row {
                            spacing: 8
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "info"
                                size: 18
                                color: Theme.indigo
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: Texts.t.text("profile.bindStatus")
                                font: Theme.bodyStrong
                                color: Theme.textPrimary
                            }
                        }
                        BindStatusRow {
                            objectName: "phoneStatus"
                            width: parent.width
                            icon: "phone"
                            label: Texts.t.text("auth.phone")
                            value: model.phone
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.border
                        }
                        BindStatusRow {
                            objectName: "emailStatus"
                            width: parent.width
                            icon: "mail"
                            label: Texts.t.text("auth.email")
                            value: model.email
                        }
                    }
                }
                Item { width: 1; height: model.hasAccount ? 16 : 0 }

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
                            editable: !model.codeSent
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: model.identifier
                            errorText: page.err(model.identifierError)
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

                        Column {
                            width: parent.width
                            visible: model.codeSent
                            spacing: 0
                            QelAuthHint {
                                width: parent.width
                                text: Texts.t.text("auth.enterVerificationCode")
                            }
                            Item { width: 1; height: 10 }
                            QelAuthLabel {
                                width: parent.width
                                text: Texts.t.text("auth.verificationCode")
                            }
                            QelVerificationCodeInput {
                                id: codeInput
                                objectName: "codeInput"
                                width: parent.width
                                value: model.code
                                errorText: page.err(model.codeError)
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
                                errorText: page.err(model.passwordError)
                                onEdited: (t) => model.password = t
                                onAccepted: confirmationField.focusField()
                            }
                            QelAuthHint {
                                width: parent.width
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
                            errorText: page.err(model.confirmationError)
                            onEdited: (t) => model.confirmation = t
                            onAccepted: page.forceActiveFocus()
                        }

                        Item { width: 1; height: 2 }
                        QelAuthPrimaryButton {
                            objectName: "bindSubmit"
                            width: parent.width
                            label: Texts.t.text("profile.bindNow")
                            loadingLabel: Texts.t.text("profile.bindLoading")
                            enabled: model.codeSent
                            loading: model.submitting
                            busy: model.busy
                            onClicked: model.submit()
                        }
                    }
                }
            }
        }
    }
}
