import QtQuick
import Qel.Ui

// The gold button of membership offers: the crown and the label on amber to
// orange.
QelPressable {
    id: root
    property string label

    radius: 18
    inkColor: Theme.lightTone.textPrimary
    accessibleName: label
    implicitHeight: 54

    DropShadowBox {
        target: box
        radius: root.radius
        shadow: ({ color: Theme.alpha(Theme.orange, 0.32), offsetX: 0, offsetY: 10, blur: 20 })
    }
    GradientRect {
        id: box
        anchors.fill: parent
        radius: root.radius
        gradient: Kit.goldGradient
    }
    QelIconLabel {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        icon: "crown"
        iconSize: 20
        iconColor: Theme.lightTone.textPrimary
        text: root.label
        font: Kit.textStyle(Theme.bodyStrong, 16, 800)
        color: Theme.lightTone.textPrimary
    }
}
