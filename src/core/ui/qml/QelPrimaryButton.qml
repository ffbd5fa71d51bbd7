import QtQuick
import Qel.Ui

// The page's main action: an optional icon and the label on the accent
// gradient with its glow, or the danger look. As wide as its content unless
// the caller sets a width. Without an action (enabled: false) it keeps its
// look but does nothing. While busy, callers pass the loading text as the
// label and disable it; loading only tells assistive technology.
QelPressable {
    id: root

    property string label
    property string icon
    property bool danger: false
    property bool loading: false

    radius: 18
    inkColor: Theme.white
    accessibleName: label
    Accessible.description: loading ? Texts.t.text("common.loading") : ""

    implicitWidth: row.implicitWidth + 36
    implicitHeight: row.implicitHeight + 28

    DropShadowBox {
        target: box
        radius: root.radius
        shadow: root.danger ? undefined : Theme.glow(Theme.accent)
    }

    GradientRect {
        id: box
        anchors.fill: parent
        radius: root.radius
        gradient: root.danger ? Kit.noGradient : Theme.accentGradient
        color: Theme.isDark ? Theme.alpha(Theme.rose, 0.18) : Theme.crimson
        borderWidth: 1
        borderColor: !root.danger ? Theme.alpha(Theme.white, 0.12)
                                  : Theme.isDark ? Theme.alpha(Theme.rose, 0.35) : "transparent"
    }

    QelIconLabel {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, root.width - 36))
        icon: root.icon
        iconSize: 18
        text: root.label
        font: Kit.textStyle(Theme.bodyStrong, 14, 700)
        color: Theme.white
    }
}
