import QtQuick
import Qel.Ui

// Wraps a form: a tap on anything that does not take the tap itself (not a
// field, not a button) ends text entry by taking the keyboard focus away.
Item {
    id: root
    default property alias content: holder.data

    TapHandler {
        onTapped: root.forceActiveFocus(Qt.MouseFocusReason)
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
