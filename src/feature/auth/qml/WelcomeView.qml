import QtQuick
import Qel.Ui
import Qel.Auth

// The first view of the sign-in screen: the orbit, the product's welcome,
// three short promises, guest entry and the way to the forms. Two flexible
// gaps push the buttons to the bottom of a tall window.
Item {
    id: root
    objectName: "welcomeView"
    required property AuthPageViewModel pageModel

    AuthContentColumn {
        id: content
        anchors.fill: parent
        // What the two flexible gaps share of a tall window.
        readonly property real slack: Math.max(0, root.height - 80 - fixed.height - bottom.height)

        Item { width: 1; height: content.slack / 2 }

        Column {
            id: fixed
            width: content.columnWidth
            spacing: 0

            RocketOrbit {
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item { width: 1; height: 8 }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "QEL"
                font: Kit.textStyle(Theme.headline, 15, 900, 6)
                color: Theme.accentText
                Accessible.ignored: true
            }
            Item { width: 1; height: 10 }
            Text {
                objectName: "welcomeTitle"
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.t.text("auth.welcomeTitle")
                font: Theme.display
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 10 }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.2
                text: Texts.t.text("auth.welcomeSubtitle")
                font: Kit.textStyle(Theme.body, 15, 500)
                color: Theme.textSecondary
            }
            Item { width: 1; height: 18 }
            Flow {
                id: chips
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, chipRow.implicitWidth)
                spacing: 8
                AuthChip { label: Texts.t.text("auth.chipNoSignup") }
                AuthChip { label: Texts.t.text("auth.chipGlobalRoutes") }
                AuthChip { label: Texts.t.text("auth.chipPrivacy") }
            }
            // Measures the chips in one row, so the flow centres them when they fit.
            Row {
                id: chipRow
                visible: false
                spacing: 8
                AuthChip { label: Texts.t.text("auth.chipNoSignup") }
                AuthChip { label: Texts.t.text("auth.chipGlobalRoutes") }
                AuthChip { label: Texts.t.text("auth.chipPrivacy") }
            }
        }

        Item { width: 1; height: content.slack / 2 }

        Column {
            id: bottom
            width: content.columnWidth
            topPadding: 24

        QelAuthPrimaryButton {
            objectName: "guestButton"
            width: content.columnWidth
            icon: "zap"
            label: Texts.t.text("auth.continueAsGuest")
            loadingLabel: Texts.t.text("auth.guestLoading")
            loading: root.pageModel.guestLoading
            onClicked: root.pageModel.continueAsGuest()
        }
        Item { width: 1; height: 12 }
        QelAuthSecondaryButton {
            objectName: "signInButton"
            width: content.columnWidth
            label: Texts.t.text("auth.signInOrUp")
            enabled: !root.pageModel.guestLoading
            onClicked: root.pageModel.signIn()
        }
        Item { width: 1; height: 16 }
        TermsNotice {
            width: content.columnWidth
            onTermsRequested: root.pageModel.openTerms()
            onPrivacyRequested: root.pageModel.openPrivacy()
        }
        }
    }
}
