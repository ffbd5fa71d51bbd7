import QtQuick
import Qel.Ui

// The look of the kit's glass panel drawn from plain rectangles only: no
// effect layer, no painted picture and no picture of the page behind it, so
// a page of cards costs little to show. The shadow is a few faint rounded
// layers, each a little wider, and the dark glass is a gradient of the
// rectangle itself. It fills its panel, declared before the content.
//   Item { PanelFace { anchors.fill: parent; radius: 18; glass: page.glass } Column { ... } }
Item {
    id: root
    property real radius: 18
    // The dark look's glass: one Gradient the page's panels share, so a
    // card brings no gradient objects of its own (the light look has none).
    property Gradient glass: null
    // The shadow's layers read the palette once per panel, not once each.
    readonly property var shadow: Theme.panelShadow
    readonly property real shadowQuarter: shadow.blur / 8
    readonly property color shadowColor: Theme.alpha(shadow.color, shadow.color.a / 4)

    ShadowLayer { face: root; step: 1 }
    ShadowLayer { face: root; step: 2 }
    ShadowLayer { face: root; step: 3 }
    ShadowLayer { face: root; step: 4 }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.alpha(Theme.surface, 0.9)
        gradient: Theme.isDark ? root.glass : undefined
        border.width: 1
        border.color: Theme.border
    }

    // One of the shadow's layers: a quarter of the palette's shadow colour,
    // reaching a quarter of the blur further out per step.
    component ShadowLayer: Rectangle {
        required property Item face
        required property int step
        readonly property real spread: face.shadowQuarter * step
        x: face.shadow.offsetX - spread
        y: face.shadow.offsetY - spread
        width: face.width + 2 * spread
        height: face.height + 2 * spread
        radius: face.radius + spread
        color: face.shadowColor
    }
}
