import QtQuick
import Qel.Ui

// A task card's action: a spinner while it runs, the disabled look when the
// card does not offer it, else the button, which takes no tap while another
// action runs.
Item {
    id: root
    property string label
    property bool available: false
    property bool busy: false
    property bool idle: true
    signal triggered()

    width: parent ? parent.width : 0
    height: 48

    RewardBusyButton {
        visible: root.busy
        width: parent.width
    }
    RewardDisabledButton {
        objectName: root.objectName === "" ? "" : root.objectName + "Unavailable"
        visible: !root.busy && !root.available
        width: parent.width
        label: root.label
    }
    QelPrimaryButton {
        objectName: root.objectName === "" ? "" : root.objectName + "Button"
        visible: !root.busy && root.available
        width: parent.width
        height: 48
        // The label is drawn below: half a page is narrow for some
        // languages, so it shrinks before it would be cut.
        label: ""
        accessibleName: root.label
        enabled: root.idle
        onClicked: root.triggered()

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            height: parent.height
            text: root.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            maximumLineCount: 1
            font: Kit.textStyle(Theme.bodyStrong, 14, 700)
            color: Theme.white
            Accessible.ignored: true
        }
    }
}
