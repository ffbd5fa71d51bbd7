import QtQuick
import Qel.Ui

// A text link of the sign-in screens in the link colour; its tap area
// reaches 4 above and below the text.
QelPressable {
    id: root
    property string text
    property real fontSize: 13

    radius: 6
    accessibleName: text
    implicitWidth: linkText.implicitWidth
    implicitHeight: linkText.implicitHeight + 8

    Text {
        id: linkText
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        font: Kit.textStyle(Theme.bodyStrong, root.fontSize, 800)
        color: Theme.accentText
    }
}
