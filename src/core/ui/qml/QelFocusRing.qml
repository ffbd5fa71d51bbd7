import QtQuick
import Qel.Ui

// The ring around a control that has keyboard focus, following its
// corners: an accent ring 4 px outside it with a white one just inside, so
// it reads on the page, on the violet header band and around the accent
// buttons alike.
Item {
    id: ring
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -4
    Accessible.ignored: true

    Rectangle {
        objectName: "focusRingOuter"
        anchors.fill: parent
        radius: ring.cornerRadius + 4
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: ring.cornerRadius + 2
        color: "transparent"
        border.width: 2
        border.color: Theme.white
    }
}
