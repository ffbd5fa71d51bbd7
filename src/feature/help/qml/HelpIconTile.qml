import QtQuick
import Qel.Ui

// A square icon tile: the accent at 14 % with the icon in the accent.
Rectangle {
    id: root
    property string icon
    property real iconSize: 18
    property real size: 32
    property color tint: Theme.accent

    width: size
    height: size
    radius: size * 0.34
    color: Theme.alpha(tint, 0.14)

    AppIcon {
        anchors.centerIn: parent
        name: root.icon
        size: root.iconSize
        color: root.tint
    }
}
