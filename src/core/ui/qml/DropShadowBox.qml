import QtQuick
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

    // One shared fade picture per kind of shadow, stretched around the box;
    // under an opaque box the part inside its rounded edges is left out.
    ShadowPatch {
        anchors.fill: parent
        glowRadius: root.glowRadius
        cornerRadius: root.radius + root.glowRadius
        color: root.shadow ? root.shadow.color : "transparent"
        hollow: root.opaqueTarget ? Math.max(root.radius, 0.5) : 0
    }
}
