import QtQuick
import Qel.Ui

// A short promise of the welcome view: a pill with a small green dot.
Rectangle {
    id: root
    property string label

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 30
    radius: height / 2
    color: Theme.alpha(Theme.surface, Theme.isDark ? 0.7 : 0.9)
    border.width: 1
    border.color: Theme.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: Theme.green
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: Kit.textStyle(Theme.label, 12, 700)
            color: Theme.textSecondary
        }
    }
}
