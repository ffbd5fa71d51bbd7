import QtQuick
import Qel.Ui
import Qel.Auth

// The frame of the sign-in forms: a header with the way back and the brand,
// then the title, the subtitle and the form of the view.
Item {
    id: root
    objectName: "formView"
    required property AuthPageViewModel pageModel
    // "login", "register" or "forgotPassword"; fixed for this view's life.
    property string viewName

    readonly property var titles: ({
        "login": ["auth.welcomeBack", "auth.signInDesc"],
        "register": ["auth.createAccount", "auth.signUpDesc"],
        "forgotPassword": ["auth.resetPasswordTitle", "auth.resetPasswordDesc"]
    })

    Item {
        id: header
        x: Math.max(16, (parent.width - width) / 2)
        y: 16
        width: Math.min(440, parent.width - 32)
        height: 42

        QelAuthBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            onClicked: root.pageModel.back()
        }
        AuthBrand {
            anchors.centerIn: parent
        }
    }

    AuthContentColumn {
        id: content
        anchors.fill: parent
        anchors.topMargin: header.y + header.height

        Text {
            objectName: "formTitle"
            textFormat: Text.PlainText
            width: content.columnWidth
            wrapMode: Text.Wrap
            text: root.viewName !== "" ? Texts.t.text(root.titles[root.viewName][0]) : ""
            font: Theme.display
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 6 }
        Text {
            textFormat: Text.PlainText
            width: content.columnWidth
            wrapMode: Text.Wrap
            text: root.viewName !== "" ? Texts.t.text(root.titles[root.viewName][1]) : ""
            font: Kit.textStyle(Theme.body, 14, 500)
            color: Theme.textMuted
        }
        Item { width: 1; height: 20 }
        Loader {
            width: content.columnWidth
            sourceComponent: root.viewName === "login" ? login
                             : root.viewName === "register" ? register
                             : root.viewName === "forgotPassword" ? recovery : null
        }
    }

    Component {
        id: login
        LoginForm {
            onSignUp: root.pageModel.signUp()
            onForgotPassword: root.pageModel.forgotPassword()
        }
    }
    Component {
        id: register
        RegisterForm {
            onBack: root.pageModel.back()
            onTermsRequested: root.pageModel.openTerms()
            onPrivacyRequested: root.pageModel.openPrivacy()
        }
    }
    Component {
        id: recovery
        ForgotPasswordForm {
            onBack: root.pageModel.back()
        }
    }
}
