import QtQuick
import Qel.Ui
import Qel.Router
import Qel.QelPages

// Deleting the account: the warning, the field where the user types DELETE,
// the red button, and the account cancellation agreement under it. A
// deletion that went through signs this client out and shows the sign-in
// screen.
QelPageScaffold {
    id: page
    objectName: "deleteAccountPage"
    title: Texts.t.text("qelPages.deleteAccount")
    onBackRequested: Navigation.back()

    DeleteAccountViewModel {
        id: vm
        onFocusRequested: wordField.focusField()
        onDeleted: Navigation.replace("/auth")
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
            height: Math.max(flick.height, flick.contentHeight)

            Column {
                id: column
                x: 16
                y: 8
                width: flick.width - 32
                spacing: 14

                HeroPanel {
                    objectName: "deleteHero"
                    width: parent.width
                    danger: true
                    icon: "delete"
                    title: Texts.t.text("dialogs.deleteAccount.infoTitle")
                    text: Texts.t.text("dialogs.deleteAccount.infoDesc")
                }

                QelGlass {
                    width: parent.width
                    borderColor: Theme.alpha(Theme.danger, 0.32)

                    Column {
                        width: parent.width
                        spacing: 14

                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: Texts.t.text("dialogs.deleteAccount.confirmDesc")
                            font: Theme.body
                            color: Theme.textSecondary
                        }
                        QelAuthField {
                            id: wordField
                            objectName: "deleteWordField"
                            width: parent.width
                            icon: "edit_note"
                            hint: Texts.t.text("dialogs.deleteAccount.placeholder")
                            text: vm.confirmation
                            errorText: vm.error !== "" ? Texts.t.text(vm.error) : ""
                            onEdited: (t) => vm.confirmation = t
                            onAccepted: vm.submit()
                        }
                        Item { width: 1; height: 4 }
                        QelPrimaryButton {
                            objectName: "deleteAccountButton"
                            width: parent.width
                            danger: true
                            icon: "delete_forever"
                            label: Texts.t.text("dialogs.deleteAccount.deleteButton")
                            loadingLabel: Texts.t.text("common.loading")
                            loading: vm.busy
                            onClicked: vm.submit()
                        }
                    }
                }

                QelTextButton {
                    objectName: "cancellationAgreementLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: Texts.t.text("services.agreements.accountCancellation")
                    underline: true
                    fontSize: 13
                    onClicked: vm.openAgreement(page)
                }
            }
        }
    }
}
