import QtQuick
import Qel.Ui
import Qel.Home

// The home header's brand mark: the resting rocket on a rounded square in the accent gradient.
Item {
    id: mark
    property real size: 30

    implicitWidth: size
    implicitHeight: size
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
    RocketPainting {
        anchors.centerIn: parent
        width: mark.size * 0.5
        height: mark.size * 0.62
        kind: RocketPainting.Rocket
        phase: "idle"
        time: 0
    }
}
