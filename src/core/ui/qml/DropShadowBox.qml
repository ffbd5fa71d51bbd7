import QtQuick
import Qt5Compat.GraphicalEffects
import Qel.Ui

// A soft shadow under a rounded box. Declare it just before the box it
// shades, as its sibling:
//   DropShadowBox { target: card; shadow: Theme.panelShadow; radius: 18 }
Item {
    id: root
    property Item target
    property var shadow
    property real radius: 0

    x: target ? target.x + (shadow ? shadow.offsetX : 0) : 0
    y: target ? target.y + (shadow ? shadow.offsetY : 0) : 0
    width: target ? target.width : 0
    height: target ? target.height : 0
    visible: target !== null && target.visible && shadow !== undefined && target.opacity > 0
    opacity: target ? target.opacity : 1

    RectangularGlow {
        anchors.fill: parent
        glowRadius: root.shadow ? root.shadow.blur / 2 : 0
        spread: 0
        color: root.shadow ? root.shadow.color : "transparent"
        cornerRadius: root.radius + glowRadius
    }
}
