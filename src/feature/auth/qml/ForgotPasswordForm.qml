import QtQuick
import Qel.Ui
import Qel.Auth

// Password recovery in steps that only move forwards: the account (a code
// is sent to it), the code, the new password, and the result with the way
// back to signing in.
Column {
    id: root
    objectName: "forgotPasswordForm"
    signal back()

    spacing: 18

    ForgotPasswordViewModel {
        id: model
    }

    function err(key) { return key !== "" ? Texts.t.text(key) : "" }

    Connections {
        target: model
        function onFocusRequested(field) {
            const item = stepLoader.item
            if (item && item.focusField)
                item.focusField(field)
        }
    }

    QelAuthSteps {
        objectName: "recoverySteps"
        width: parent.width
        current: model.step
        labels: [Texts.t.text("auth.stepAccount"), Texts.t.text("auth.stepCode"), Texts.t.text("auth.stepNewPassword")]
    }

    QelAuthCard {
        id: card
        width: parent.width

        // The card follows the height of the step shown, anchored at the top.
        Item {
            id: holder
            width: parent.width
            height: stepLoader.item ? stepLoader.item.implicitHeight : 0
            // Clipped only while the height moves, so shadows show at rest.
            clip: heightMove.running || entrance.running
            Behavior on height {
                enabled: !Theme.reduceMotion
                NumberAnimation { id: heightMove; duration: 240; easing.type: Easing.OutCubic }
            }

            Loader {
                id: stepLoader
                width: parent.width
                sourceComponent: [emailStep, verificationStep, newPasswordStep, successStep][model.step]
                // Each new step fades in; with motion it also slides in from
                // a tenth of its width to the right.
                onLoaded: if (model.step > 0) entrance.restart()
            }
            ParallelAnimation {
                id: entrance
                NumberAnimation {
                    target: stepLoader; property: "opacity"; from: 0; to: 1
                    duration: Theme.reduceMotion ? 120 : 300
                }
                NumberAnimation {
                    target: stepLoader; property: "x"; from: Theme.reduceMotion ? 0 : holder.width / 10; to: 0
                    duration: Theme.reduceMotion ? 0 : 300; easing.type: Easing.OutCubic
                }
            }
        }
    }

    Component {
        id: emailStep
        Column {
            objectName: "emailStep"
            spacing: 0
            function focusField(field) { identifierField.focusField() }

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
                // Enter ends typing; the button sends.
                onAccepted: root.forceActiveFocus()
            }
            QelAuthHint {
                objectName: "identifierValidHint"
                width: parent.width
                visible: model.identifierError === "" && model.identifierValid
                success: true
                text: Texts.t.text("auth.identifierValid")
            }
            Item { width: 1; height: 18 }
            QelSendCodeButton {
                objectName: "sendCodeButton"
                width: parent.width
                enabled: model.identifierValid
                loading: model.sending
                onClicked: model.sendCode()
            }
        }
    }

    Component {
        id: verificationStep
        Column {
            objectName: "verificationStep"
            spacing: 0
            function focusField(field) { codeInput.focusField() }

            Rectangle {
                width: parent.width
                height: 44
                radius: 14
                color: Theme.alpha(Theme.indigo, Theme.isDark ? 0.16 : 0.08)
                AppIcon {
                    id: shield
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "shield"
                    size: 18
                    color: Theme.indigo
                }
                Text {
                    objectName: "codeSentNotice"
                    anchors.left: shield.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    // Shrinks before it cuts: the address the code went to
                    // should be readable in every language; only a very long
                    // one is still cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 11
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.StyledText
                    // The identifier is the user's own text: shown escaped.
                    text: Texts.t.text("auth.codeSentTo") + " <b>" + root.escaped(model.sentTo) + "</b>"
                    font: Kit.textStyle(Theme.body, 13, 500)
                    color: Theme.textSecondary
                }
            }
            Item { width: 1; height: 16 }
            QelAuthLabel {
                width: parent.width
                text: Texts.t.text("auth.enterVerificationCodeTitle")
            }
            QelVerificationCodeInput {
                id: codeInput
                objectName: "codeInput"
                width: parent.width
                value: model.code
                errorText: root.err(model.codeError)
                onEdited: (c) => model.code = c
                onAccepted: root.forceActiveFocus()
            }
            Item { width: 1; height: 18 }
            QelAuthPrimaryButton {
                objectName: "verifyButton"
                width: parent.width
                label: Texts.t.text("auth.verifyCode")
                enabled: model.code !== ""
                busy: model.resending
                onClicked: model.verifyCode()
            }
            Item { width: 1; height: 14 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.t.text("auth.didntReceiveCode")
                    font: Kit.textStyle(Theme.body, 13, 500)
                    color: Theme.textMuted
                }
                QelAuthLink {
                    objectName: "resendLink"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: model.countdown < 1
                    text: Texts.t.text("auth.resendCode")
                    busy: model.resending
                    onClicked: model.resendCode()
                }
                Text {
                    objectName: "resendCountdown"
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    visible: model.countdown >= 1
                    text: Texts.t.text("auth.resendIn").replace("{countdown}", model.countdown)
                    font: Kit.textStyle(Theme.body, 13, 600)
                    color: Theme.textMuted
                }
            }
        }
    }

    Component {
        id: newPasswordStep
        Column {
            objectName: "newPasswordStep"
            spacing: 14
            function focusField(field) {
                if (field === "confirmation")
                    confirmationField.focusField()
                else
                    passwordField.focusField()
            }

            Column {
                width: parent.width
                QelAuthField {
                    id: passwordField
                    objectName: "newPasswordField"
                    width: parent.width
                    label: Texts.t.text("auth.newPassword")
                    hint: Texts.t.text("auth.passwordPlaceholder")
                    icon: "lock"
                    obscure: true
                    text: model.newPassword
                    errorText: root.err(model.passwordError)
                    onEdited: (t) => model.newPassword = t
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
            Item { width: 1; height: 2 }
            QelAuthPrimaryButton {
                objectName: "resetButton"
                width: parent.width
                label: Texts.t.text("auth.resetPassword")
                loadingLabel: Texts.t.text("auth.loading")
                loading: model.resetting
                onClicked: model.resetPassword()
            }
        }
    }

    Component {
        id: successStep
        QelAuthSuccessStep {
            objectName: "successStep"
            function focusField(field) {}
            onBack: root.back()
        }
    }

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
