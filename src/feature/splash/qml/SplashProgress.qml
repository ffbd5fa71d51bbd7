import QtQuick
import QtQuick.Controls
import Qel.Ui

// The progress pill: the current step's text above a thin bar.
Column {
    id: root
    property string text
    property real value: 0
    spacing: 10
    Accessible.role: Accessible.ProgressBar
    Accessible.name: text

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, label.implicitWidth + 28)
        height: label.implicitHeight + 12
        radius: height / 2
        color: Theme.alpha(Theme.black, 0.24)
        Text {
            id: label
            objectName: "splashProgressText"
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            text: root.text
            color: Theme.white
            font.family: Theme.label.family
            font.pixelSize: 13
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Rectangle {
        objectName: "splashProgressBar"
        width: root.width
        height: 4
        radius: 4
        color: Theme.alpha(Theme.white, 0.22)
        property real shown: Math.max(0, Math.min(1, root.value))
        Behavior on shown {
            NumberAnimation { duration: Theme.reduceMotion ? 0 : 350; easing.type: Easing.OutCubic }
        }
        Rectangle {
            objectName: "splashProgressFill"
            height: parent.height
            radius: 4
            width: parent.width * parent.shown
            color: Theme.white
        }
    }
}
