import QtQuick
import Qel.Ui

// The glowing main button of festive dialogs: a 52-high stadium in its
// gradient with a coloured glow, a band of light crossing it as `shine`
// runs from 0 to 1 (during the first 40 % of each cycle), and the label.
QelPressable {
    id: root

    property string label
    property real shine: 0
    property var gradient: Kit.goldGradient
    property color glowColor: Theme.orange
    property color textColor: Theme.white

    implicitWidth: labelText.implicitWidth + 48
    implicitHeight: 52
    radius: height / 2
    inkColor: Theme.white
    accessibleName: label

    DropShadowBox {
        target: box
        radius: root.radius
        shadow: ({ color: Theme.alpha(root.glowColor, 0.38), offsetX: 0, offsetY: 8, blur: 18 })
    }

    GradientRect {
        id: box
        anchors.fill: parent
        radius: root.radius
        gradient: root.gradient
    }

    ShineSheen {
        anchors.fill: parent
        value: root.shine
    }

    Text {
        id: labelText
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        text: root.label
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        font: Kit.textStyle(Theme.bodyStrong, 16, 900, 1.0)
        color: root.textColor
    }
}
