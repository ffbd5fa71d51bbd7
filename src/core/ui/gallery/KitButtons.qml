import QtQuick
import Qel.Ui

// Every button of the kit in its states: enabled, disabled, pressed look,
// keyboard focus, danger, loading, on the hero band.
Rectangle {
    id: root
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    component Caption: Text {
        width: column.width
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.textMuted
    }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 720)
        spacing: 12

        Caption { text: "QelPrimaryButton: normal, icon, danger, disabled, focused, pressed" }
        Flow {
            width: parent.width
            spacing: 10
            QelPrimaryButton { label: "Connect" }
            QelPrimaryButton { label: "Upgrade"; icon: "crown" }
            QelPrimaryButton { label: "Delete"; danger: true }
            QelPrimaryButton { label: "Disabled"; enabled: false }
            QelPrimaryButton { id: focusedPrimary; objectName: "focusedPrimary"; label: "Focused" }
            QelPrimaryButton { objectName: "pressedPrimary"; label: "Pressed" }
        }

        Caption { text: "QelTextButton: normal, disabled (45 %), underlined, muted colour, 16 px" }
        Flow {
            width: parent.width
            spacing: 6
            QelTextButton { label: "Retry" }
            QelTextButton { label: "Disabled"; enabled: false }
            QelTextButton { label: "Terms"; underline: true }
            QelTextButton { label: "Not now"; color: Theme.textMuted }
            QelTextButton { label: "Bigger"; fontSize: 16 }
        }

        Caption { text: "QelIconButton: normal, disabled; on the hero band" }
        Row {
            spacing: 10
            QelIconButton { icon: "refresh"; tooltip: "Refresh" }
            QelIconButton { icon: "settings"; tooltip: "Settings"; enabled: false }
            Rectangle {
                width: 124
                height: 60
                radius: 16
                GradientRect { anchors.fill: parent; radius: 16; gradient: Theme.accentGradient }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    QelOnHero.value: true
                    QelIconButton { icon: "menu"; tooltip: "Menu" }
                    QelIconButton { icon: "bell"; tooltip: "Notices" }
                }
            }
        }

        Caption { text: "QelAuthPrimaryButton: active, icon, inactive, loading" }
        QelAuthPrimaryButton { width: parent.width; label: "Sign In" }
        QelAuthPrimaryButton { width: parent.width; label: "Continue"; icon: "arrow_forward" }
        QelAuthPrimaryButton { width: parent.width; label: "Sign In"; enabled: false }
        QelAuthPrimaryButton { width: parent.width; label: "Sign In"; loading: true; loadingLabel: "Signing in..."; enabled: false }

        Caption { text: "QelAuthSecondaryButton: normal, icon, disabled, loading" }
        QelAuthSecondaryButton { width: parent.width; label: "Continue as Guest" }
        QelAuthSecondaryButton { width: parent.width; label: "Register"; icon: "user" }
        QelAuthSecondaryButton { width: parent.width; label: "Disabled"; enabled: false }
        QelAuthSecondaryButton { width: parent.width; label: "Working"; loading: true; loadingLabel: "Please wait..." }

        Caption { text: "QelShineButton: resting and mid-sweep" }
        QelShineButton { width: parent.width; label: "CLAIM NOW"; textColor: Theme.lightTone.textPrimary }
        QelShineButton { width: parent.width; label: "CLAIM NOW"; shine: 0.2; textColor: Theme.lightTone.textPrimary }
    }

    function showFocus() { focusedPrimary.forceActiveFocus(Qt.TabFocusReason) }
}
