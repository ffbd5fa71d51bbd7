import QtQuick
import Qel.Ui

// A quiet action written as text in the accent text colour (or color).
// Without an action (enabled: false) the text shows at 45 % and the button
// does nothing.
QelPressable {
    id: root

    property string label
    property var color: null
    property bool underline: false
    property real fontSize: 14
    readonly property color textColor: Kit.textButtonColor(color !== null ? color : Theme.accentText, enabled)

    radius: 10
    accessibleName: label
    implicitWidth: text.implicitWidth + 20
    implicitHeight: Math.max(40, text.implicitHeight + 16)

    Text {
        id: text
        objectName: "textButtonLabel"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, root.width - 20))
        text: root.label
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font: {
            const f = Kit.textStyle(Theme.body, root.fontSize, 700)
            f.underline = root.underline
            return f
        }
        color: root.textColor
    }
}
