import QtQuick
import Qel.Ui

// The brand mark: the rocket at rest on a rounded square in the accent
// gradient, with the indigo glow below it, at `size`.
Item {
    id: mark
    property real size: 30

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.ignored: true

    // The shadow sits 6 px inside the square (its negative spread).
    Item {
        id: shadowShape
        x: 6
        y: 6
        width: mark.size - 12
        height: mark.size - 12
    }
    DropShadowBox {
        target: shadowShape
        radius: mark.size * 0.3
        shadow: ({ color: Theme.alpha(Theme.indigo, 0.6), offsetX: 0, offsetY: 6, blur: 14 })
    }
    GradientRect {
        anchors.fill: parent
        radius: mark.size * 0.3
        gradient: Theme.accentGradient
    }
    BrandRocket {
        anchors.centerIn: parent
        width: mark.size * 0.5
        height: mark.size * 0.62
    }
}
