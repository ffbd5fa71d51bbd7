import QtQuick
import Qel.Ui

// The filled button of the sign-in screens and dialogs: 54 high on the
// accent gradient, with the kit's one look for working and unavailable
// (QelActionButton): the indigo shadow only while it can act.
QelActionButton {
    id: root

    radius: 18
    inkColor: Theme.white

    implicitWidth: content.implicitWidth + 48
    implicitHeight: 54

    DropShadowBox {
        target: box
        radius: root.radius
        shadow: root.ready ? ({ color: Theme.alpha(Theme.indigo, 0.32), offsetX: 0, offsetY: 10, blur: 20 }) : undefined
    }

    GradientRect {
        id: box
        anchors.fill: parent
        radius: root.radius
        gradient: Theme.accentGradient
    }

    QelIconLabel {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        busy: root.loading
        icon: root.icon
        iconSize: 20
        text: root.shownText
        font: Kit.textStyle(Theme.bodyStrong, 16, 800)
        color: Theme.white
    }
}
