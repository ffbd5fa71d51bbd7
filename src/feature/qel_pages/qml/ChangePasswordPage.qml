import QtQuick
import Qel.Ui
import Qel.QelPages
import Qel.Router

// Changing the password with the current one, optionally signing the other
// devices out. A guest account has no password: the page says so and
// offers the reset by code instead.
QelPageScaffold {
    id: page
    objectName: "changePasswordPage"
    title: Texts.t.text("services.password.title")

    onBackRequested: Navigation.back()

    // Done: the page goes; as the only page it stays.
    ChangePasswordViewModel {
        id: model
        onFinished: Navigation.pop()
    }

    function err(key) { return key !== "" ? Texts.t.text(key) : "" }

    Connections {
        target: model
        function onFocusRequested(field) {
            const fields = { current: currentField, password: newField, confirmation: confirmationField }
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
                    icon: "lock"
                    title: Texts.t.text("services.password.title")
                    text: Texts.t.text("services.password.desc")
                }

                QelGlass {
                    width: parent.width

                    Column {
                        width: parent.width
                        spacing: 12

                        Text {
                            objectName: "guestHint"
                            textFormat: Text.PlainText
                            width: parent.width
                            visible: model.guest
                            wrapMode: Text.Wrap
                            text: Texts.t.text("services.password.guestHint")
                            font: Theme.body
                            color: Theme.textSecondary
                        }

                        Column {
                            width: parent.width
                            visible: !model.guest
                            spacing: 12

                            QelAuthField {
                                id: currentField
                                objectName: "currentField"
                                width: parent.width
                                label: Texts.t.text("services.password.current")
                                hint: Texts.t.text("auth.passwordPlaceholder")
                                icon: "lock-outline"
                                obscure: true
                                text: model.current
                                errorText: page.err(model.currentError)
                                onEdited: (t) => model.current = t
                                onAccepted: newField.focusField()
                            }
                            QelAuthField {
                                id: newField
                                objectName: "newPasswordField"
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
                            QelSettingsRow {
                                objectName: "offlineRow"
                                width: parent.width
                                icon: "devices"
                                title: Texts.t.text("services.password.offline")
                                subtitle: Texts.t.text("services.password.offlineDesc")
                                onClicked: model.offline = !model.offline
                                trailing: QelToggle {
                                    objectName: "offlineToggle"
                                    value: model.offline
                                    onToggled: (on) => model.offline = on
                                }
                            }
                            QelPrimaryButton {
                                objectName: "changeSubmit"
                                width: parent.width
                                icon: "check"
                                label: Texts.t.text("services.password.submit")
                                loadingLabel: Texts.t.text("common.loading")
                                loading: model.busy
                                onClicked: model.submit()
                            }
                        }

                        QelTextButton {
                            objectName: "forgotPasswordLink"
                            anchors.horizontalCenter: parent.horizontalCenter
                            label: Texts.t.text("services.password.forgot")
                            fontSize: 14
                            onClicked: Navigation.push("/password-reset")
                        }
                    }
                }
            }
        }
    }
}
