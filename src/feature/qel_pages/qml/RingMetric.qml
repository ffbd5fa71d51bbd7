import QtQuick
import Qel.Ui

// A figure in a ring: the value over its label in a 70 px disc of the
// positive colour. It draws no proportion.
Rectangle {
    id: root
    property string value
    property string label

    width: 70
    height: 70
    radius: 35
    color: Theme.alpha(Theme.positive, 0.1)
    border.width: 3
    border.color: Theme.alpha(Theme.positive, 0.5)
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label

    Column {
        anchors.centerIn: parent
        width: parent.width - 12

        Text {
            objectName: "metricValue"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.value
            elide: Text.ElideRight
            font: Kit.textStyle(Theme.label, 13, 900)
            color: Theme.textPrimary
        }
        Text {
            objectName: "metricLabel"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            elide: Text.ElideRight
            font: Kit.textStyle(Theme.caption, 10, 500)
            color: Theme.textMuted
        }
    }
}
