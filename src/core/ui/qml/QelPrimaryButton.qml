import QtQuick
import Qel.Ui

// The page's main action: an optional icon and the label on the accent
// gradient with its glow, or the danger look. As wide as its content unless
// the caller sets a width. Working and unavailable look as on every action
// button of the kit (QelActionButton): a spinner with the loading label, or
// dimmed without its glow.
QelActionButton {
    id: root

    property bool danger: false
    // Above 0: a label too long for a narrow button shrinks down to this
    // size before it is cut.
    property alias labelMinimumSize: row.minimumPixelSize

    radius: 18
    inkColor: Theme.white

    implicitWidth: row.implicitWidth + 36
    implicitHeight: row.implicitHeight + 28

    DropShadowBox {
        target: box
        radius: root.radius
        shadow: root.danger || !root.ready ? undefined : Theme.glow(Theme.accent)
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
        busy: root.loading
        icon: root.icon
        iconSize: 18
        text: root.shownText
        font: Kit.textStyle(Theme.bodyStrong, 14, 700)
        color: Theme.white
    }
}
