import QtQuick
import Qt5Compat.GraphicalEffects
import Qel.Ui

// A soft shadow under a rounded box. Declare it just before the box it
// shades, as its sibling:
//   DropShadowBox { target: card; shadow: Theme.panelShadow; radius: 18 }
// Under an opaque box (opaqueTarget), only the rim around it is drawn, so a
// tall box such as a list's panel costs its edges, not its whole area, on
// every frame.
Item {
    id: root
    property Item target
    property var shadow
    property real radius: 0
    property bool opaqueTarget: false

    readonly property real glowRadius: shadow ? shadow.blur / 2 : 0
    // How far the shadow reaches past the box on any side.
    readonly property real reach: glowRadius + (shadow ? Math.max(Math.abs(shadow.offsetX), Math.abs(shadow.offsetY)) : 0) + 1

    x: target ? target.x + (shadow ? shadow.offsetX : 0) : 0
    y: target ? target.y + (shadow ? shadow.offsetY : 0) : 0
    width: target ? target.width : 0
    height: target ? target.height : 0
    visible: target !== null && target.visible && shadow !== undefined && target.opacity > 0
    opacity: target ? target.opacity : 1

    RectangularGlow {
        visible: !root.opaqueTarget
        anchors.fill: parent
        glowRadius: root.glowRadius
        spread: 0
        color: root.shadow ? root.shadow.color : "transparent"
        cornerRadius: root.radius + glowRadius
    }

    // The rim in four pieces that do not overlap: the top and bottom bands
    // across the whole width (down to the corners' rounding), the sides
    // between them. Each shows its part of one glow of the whole box.
    Repeater {
        model: root.opaqueTarget ? 4 : 0
        Item {
            required property int index
            readonly property real band: root.reach + root.radius
            readonly property bool side: index >= 2
            clip: true
            x: side ? (index === 2 ? -root.reach : root.width - root.radius) : -root.reach
            y: side ? root.radius : (index === 0 ? -root.reach : root.height - root.radius)
            width: side ? band : root.width + 2 * root.reach
            height: side ? Math.max(0, root.height - 2 * root.radius) : band

            RectangularGlow {
                x: -parent.x
                y: -parent.y
                width: root.width
                height: root.height
                glowRadius: root.glowRadius
                spread: 0
                color: root.shadow ? root.shadow.color : "transparent"
                cornerRadius: root.radius + glowRadius
            }
        }
    }
}
