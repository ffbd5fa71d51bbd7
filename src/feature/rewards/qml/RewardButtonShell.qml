import QtQuick
import Qel.Ui

// The frame of a reward action that is not a button (a spinner, a done
// badge, a disabled look): full width, 48 high, with the child centred.
Rectangle {
    id: root
    property var fillColor: null
    property var frameColor: null
    default property alias content: slot.data

    width: parent ? parent.width : 0
    height: 48
    radius: 18
    color: fillColor !== null ? fillColor : Theme.fill
    border.width: 1
    border.color: frameColor !== null ? frameColor : Theme.border

    Item {
        id: slot
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
