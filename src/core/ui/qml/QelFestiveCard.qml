import QtQuick
import Qel.Ui

// The card of a festive dialog: the surface with a hairline border and a
// coloured glow below, radius 24. Its content scrolls when the window is
// too short for it. Put it in a QelFestiveDialog, which sizes it.
Item {
    id: card
    property color glowColor: Theme.violet
    default property alias content: column.data

    anchors.fill: parent
    implicitWidth: 360
    implicitHeight: column.implicitHeight

    DropShadowBox {
        target: box
        radius: 24
        shadow: ({ color: Theme.alpha(card.glowColor, 0.35), offsetX: 0, offsetY: 20, blur: 48 })
    }

    Rectangle {
        id: box
        anchors.fill: parent
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 1
        clip: contentHeight > height
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            width: parent.width
        }
    }
}
