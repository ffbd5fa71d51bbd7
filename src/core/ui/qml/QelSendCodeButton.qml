import QtQuick
import Qel.Ui

// Asks for a verification code. It keeps no time: the screen passes the
// seconds left (the button reads "59s" and ignores presses while they
// last), whether a code was sent ("Resend Code"), and loading. It shows its
// state as every action button of the kit does (QelActionButton): while the
// code is being sent a spinner beside its label at full strength; while it
// cannot act (an identifier that does not pass, the count, another request
// of its form) dimmed to half. compact is the small form inside a field; the
// full form is 54 high and as wide as its parent makes it.
QelActionButton {
    id: root

    property int countdown: 0
    property bool sent: false
    property bool compact: false
    readonly property bool available: Kit.sendCodeEnabled(enabled, loading, countdown)

    label: countdown > 0 ? Kit.sendCodeCountdownLabel(countdown)
                         : sent ? Texts.t.text("auth.resendCode") : Texts.t.text("auth.sendCode")
    busy: loading || countdown > 0
    radius: compact ? 10 : 18
    inkColor: Theme.white

    implicitWidth: compact ? Math.max(88, content.implicitWidth + 24) : content.implicitWidth + 32
    implicitHeight: compact ? 34 : 54

    DropShadowBox {
        target: fill
        radius: root.radius
        shadow: !root.compact && root.ready
                ? ({ color: Theme.alpha(Theme.indigo, 0.32), offsetX: 0, offsetY: 10, blur: 20 }) : undefined
    }
    GradientRect {
        id: fill
        anchors.fill: parent
        radius: root.radius
        gradient: Theme.accentGradient
    }

    QelIconLabel {
        id: content
        objectName: "sendCodeLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - (root.compact ? 24 : 32))
        busy: root.loading
        spinnerSize: root.compact ? 14 : 18
        gap: root.compact ? 6 : 8
        text: root.shownText
        font: Kit.textStyle(Theme.bodyStrong, root.compact ? 13 : 16, 800)
        color: Theme.white
    }
}
