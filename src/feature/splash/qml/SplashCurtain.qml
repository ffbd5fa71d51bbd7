import QtQuick
import Qel.Ui

// Shows its content under a full-window cover that ignores input and fades
// out with an ease-out curve, then goes away.
Item {
    id: root
    property int durationMs: 450
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        id: cover
        objectName: "splashCurtain"
        anchors.fill: parent
        color: Theme.indigo
        visible: opacity > 0
        NumberAnimation on opacity {
            from: 1
            to: 0
            duration: Theme.reduceMotion ? 0 : root.durationMs
            easing.type: Easing.OutCubic
        }
    }
}
