import QtQuick
import Qel.Ui

// A task card's action, the kit's one button in each of its states, each
// under its own name: working (a spinner beside the label, "…Busy"), not
// offered by the card (dimmed, "…Unavailable"), else the button ("…Button"),
// dimmed too and taking no tap while another action runs.
Item {
    id: root
    property string label
    property bool available: false
    property bool busy: false
    property bool idle: true
    signal triggered()

    width: parent ? parent.width : 0
    height: 48

    QelPrimaryButton {
        objectName: root.objectName === "" ? ""
                    : root.objectName + (root.busy ? "Busy" : root.available ? "Button" : "Unavailable")
        anchors.fill: parent
        label: root.label
        // Half a page is narrow for some languages: the label shrinks
        // before it would be cut.
        labelMinimumSize: 10
        loading: root.busy
        enabled: root.available && root.idle
        onClicked: root.triggered()
    }
}
