import QtQuick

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
        color: "#6366F1"
        visible: opacity > 0
        NumberAnimation on opacity {
            from: 1
            to: 0
            duration: root.durationMs
            easing.type: Easing.OutCubic
        }
    }
}
