import QtQuick
import Qel.Ui

// A page body: its content centred at the top, at most maxWidth wide.
Item {
    id: root
    property real maxWidth: 720
    default property alias content: inner.data

    implicitHeight: inner.childrenRect.height

    Item {
        id: inner
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, root.maxWidth)
    }
}
