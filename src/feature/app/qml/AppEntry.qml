import QtQuick
import Qel.Ui

// The application entry. The screens arrive with their own changes; until
// then the window shows the product name.
Rectangle {
    objectName: "appEntry"
    color: Theme.background
    Text {
        objectName: "appEntryTitle"
        anchors.centerIn: parent
        text: "QEL"
        color: Theme.textPrimary
        font.pixelSize: 32
        font.bold: true
    }
}
