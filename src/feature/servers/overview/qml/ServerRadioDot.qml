import QtQuick
import Qel.Ui

// The radio mark at the end of a choice: a thick ring in the given colour
// when selected, a thin one in the inactive colour otherwise.
Rectangle {
    id: root
    property bool selected: false
    property color tint: Theme.accent
    property bool animated: true

    implicitWidth: 20
    implicitHeight: 20
    width: 20
    height: 20
    radius: 10
    color: "transparent"
    border.width: selected ? 6 : 1.5
    border.color: selected ? tint : Theme.inactive
    Accessible.ignored: true

    Behavior on border.width {
        enabled: root.animated && !Theme.reduceMotion
        NumberAnimation { duration: 180 }
    }
    Behavior on border.color {
        enabled: root.animated && !Theme.reduceMotion
        ColorAnimation { duration: 180 }
    }
}
