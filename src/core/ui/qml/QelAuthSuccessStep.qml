import QtQuick
import Qel.Ui

// The last step of password recovery: a green check badge, "Password
// Changed", a short line and the way back to sign-in (back()).
Column {
    id: root
    signal back()

    spacing: 0

    Item {
        width: parent.width
        height: 72
        DropShadowBox {
            target: badge
            radius: 36
            shadow: ({ color: Theme.alpha(Theme.green, 0.35), offsetX: 0, offsetY: 8, blur: 18 })
        }
        GradientRect {
            id: badge
            width: 72
            height: 72
            radius: 36
            anchors.horizontalCenter: parent.horizontalCenter
            gradient: Kit.tierGradient(1)
            AppIcon {
                anchors.centerIn: parent
                name: "check"
                size: 38
                color: Theme.white
            }
        }
    }
    Item { width: 1; height: 20 }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: Texts.t.text("auth.passwordChangedTitle")
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Kit.textStyle(Theme.title, 20, 900)
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { width: 1; height: 8 }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: Texts.t.text("auth.passwordChangedDesc")
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Kit.textStyle(Theme.body, 14, 400)
        color: Theme.textMuted
    }
    Item { width: 1; height: 28 }
    QelAuthPrimaryButton {
        objectName: "backToLogin"
        width: parent.width
        label: Texts.t.text("auth.backToLogin")
        onClicked: root.back()
    }
}
