import QtQuick
import Qel.Ui

// The hint shown while connected: a new choice reconnects at once. It sits
// on a soft surface chip, so it reads the same on the page's hero band and
// below it.
Rectangle {
    id: root
    implicitHeight: label.implicitHeight + 16
    radius: 12
    color: Theme.alpha(Theme.surface, Theme.isDark ? 0.55 : 0.8)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    AppIcon {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "info"
        size: 16
        color: Theme.textMuted
    }

    Text {
        id: label
        objectName: "connectedNoteText"
        textFormat: Text.PlainText
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: Texts.t.text("servers.switchWhileConnected")
        wrapMode: Text.Wrap
        font: Kit.textStyle(Theme.label, 12, 600)
        color: Theme.textMuted
    }
}
