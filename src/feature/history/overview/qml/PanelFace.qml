import QtQuick
import Qel.Ui

// The look of the kit's glass panel drawn from plain rectangles only: no
// effect layer, no painted picture and no picture of the page behind it, so
// a page of cards costs little to show. The shadow is a few faint rounded
// layers, each a little wider, and the dark glass is a gradient of the
// rectangle itself. It fills its panel, declared before the content.
//   Item { PanelFace { anchors.fill: parent; radius: 18 } Column { ... } }
Item {
    id: root
    property real radius: 18

    ShadowLayer { face: root; step: 1 }
    ShadowLayer { face: root; step: 2 }
    ShadowLayer { face: root; step: 3 }
    ShadowLayer { face: root; step: 4 }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.alpha(Theme.surface, 0.9)
        gradient: Theme.isDark ? glass : undefined
        border.width: 1
        border.color: Theme.border

        Gradient {
            id: glass
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.glass.firstColor }
            GradientStop { position: 1; color: Theme.glass.lastColor }
        }
    }

    // One of the shadow's layers: a quarter of the palette's shadow colour,
    // reaching a quarter of the blur further out per step.
    component ShadowLayer: Rectangle {
        required property Item face
        required property int step
        readonly property var shadow: Theme.panelShadow
        readonly property real spread: shadow.blur / 2 * step / 4
        x: shadow.offsetX - spread
        y: shadow.offsetY - spread
        width: face.width + 2 * spread
        height: face.height + 2 * spread
        radius: face.radius + spread
        color: Theme.alpha(shadow.color, shadow.color.a / 4)
    }
}
