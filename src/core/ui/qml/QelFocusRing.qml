import QtQuick
import Qel.Ui

// The ring around a control that has keyboard focus, 3 px outside it and
// following its corners.
Rectangle {
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    Accessible.ignored: true
}
