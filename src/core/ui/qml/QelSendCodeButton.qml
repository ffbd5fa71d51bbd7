import QtQuick
import Qel.Ui

// Asks for a verification code. It keeps no time: the screen passes the
// seconds left (the button reads "59s" and ignores presses while they
// last), whether a code was sent ("Resend Code"), and loading (a ring
// replaces the label). compact is the small form inside a field; the full
// form is 54 high and as wide as its parent makes it.
QelPressable {
    id: root

    property bool loading: false
    property int countdown: 0
    property bool sent: false
    property bool compact: false
    readonly property bool available: Kit.sendCodeEnabled(enabled, loading, countdown)
    readonly property string label: countdown > 0 ? Kit.sendCodeCountdownLabel(countdown)
                                    : sent ? Texts.t.text("auth.resendCode") : Texts.t.text("auth.sendCode")

    busy: loading || countdown > 0
    radius: compact ? 10 : 18
    inkColor: Theme.white
    accessibleName: label

    implicitWidth: compact ? Math.max(88, labelText.implicitWidth + 24) : labelText.implicitWidth + 32
    implicitHeight: compact ? 34 : 54

    DropShadowBox {
        target: fill
        radius: root.radius
        shadow: !root.compact && root.available
                ? ({ color: Theme.alpha(Theme.indigo, 0.32), offsetX: 0, offsetY: 10, blur: 20 }) : undefined
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        radius: root.radius
        color: Theme.track
    }
    GradientRect {
        anchors.fill: parent
        radius: root.radius
        gradient: Theme.accentGradient
        opacity: root.available ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 160 }
        }
    }

    Text {
        id: labelText
        objectName: "sendCodeLabel"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !root.loading
        width: Math.min(implicitWidth, root.width - (root.compact ? 24 : 32))
        text: root.label
        elide: Text.ElideRight
        maximumLineCount: 1
        font: Kit.textStyle(Theme.bodyStrong, root.compact ? 13 : 16, 800)
        color: root.available ? Theme.white : Theme.textMuted
    }
    QelSpinner {
        anchors.centerIn: parent
        visible: root.loading
        size: root.compact ? 14 : 18
        strokeWidth: 2
        color: Theme.textMuted
    }
}
