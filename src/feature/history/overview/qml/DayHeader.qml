import QtQuick
import Qel.Ui

// The heading of one day: "Today", "Yesterday" or the date, and the day's
// count and total time at the right.
Item {
    id: root
    property string label
    property string total

    implicitHeight: Math.max(labelText.implicitHeight, totalText.implicitHeight) + 10

    Text {
        id: labelText
        objectName: "dayLabel"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: 2
        anchors.right: totalText.left
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        text: root.label
        elide: Text.ElideRight
        font: Kit.textStyle(Theme.bodyStrong, 14, 800)
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        id: totalText
        objectName: "dayTotal"
        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.baseline: labelText.baseline
        text: root.total
        font: Theme.label
        color: Theme.textMuted
    }
}
