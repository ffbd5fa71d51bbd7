import QtQuick
import Qel.Ui
import Qel.QelPages

// The parts of the account service pages: hero panels (with a seat metric,
// plain, dangerous, with a long title) and the text field (empty, filled,
// with an error).
Rectangle {
    id: root
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    component Caption: Text {
        width: column.width
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.textMuted
    }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 720)
        spacing: 12

        Caption { text: "HeroPanel with a RingMetric (devices)" }
        HeroPanel {
            width: parent.width
            icon: "devices"
            title: "Devices"
            text: "Devices signed in to this account. Remove one to free a seat."
            metric: RingMetric { value: "2/3"; label: "devices" }
        }
        Caption { text: "HeroPanel without metric" }
        HeroPanel {
            width: parent.width
            icon: "key"
            title: "Reset password"
            text: "We send a code to your e-mail address or phone."
        }
        Caption { text: "HeroPanel, danger" }
        HeroPanel {
            width: parent.width
            icon: "trash"
            title: "Delete account"
            text: "Your membership, devices and history are removed for good."
            danger: true
        }
        Caption { text: "QelTextField: empty, filled, with an error" }
        QelTextField {
            width: parent.width
            label: "Type DELETE to confirm"
            icon: "edit-note"
        }
        QelTextField {
            width: parent.width
            label: "Type DELETE to confirm"
            icon: "edit-note"
            text: "DELETE"
        }
        QelTextField {
            width: parent.width
            label: "Type DELETE to confirm"
            icon: "edit-note"
            text: "delete"
            errorText: "Type DELETE in capitals"
        }
    }
}
