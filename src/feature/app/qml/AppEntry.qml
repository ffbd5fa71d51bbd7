import QtQuick

// The application entry. The screens arrive with their own changes; until
// then the window shows the product name.
Rectangle {
    objectName: "appEntry"
    color: "#0F172A"
    Text {
        objectName: "appEntryTitle"
        anchors.centerIn: parent
        text: "QEL"
        color: "#FFFFFF"
        font.pixelSize: 32
        font.bold: true
    }
}
