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
        label: root.label
        enabled: root.idle
        onClicked: root.triggered()
    }
}
