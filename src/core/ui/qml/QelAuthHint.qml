import QtQuick
import Qel.Ui

// A line under a sign-in field: an error (error icon, error colour), a
// success (green check) or a plain muted hint. Error wins over success.
// 6 of space above it and indented 2.
Item {
    id: root
    property string text
    property bool success: false
    property bool error: false
    readonly property color lineColor: error ? Theme.danger : success ? Theme.success : Theme.textMuted

    implicitWidth: 2 + (icon.visible ? 18 : 0) + hintText.implicitWidth
    implicitHeight: 6 + Math.max(hintText.implicitHeight, icon.visible ? 14 : 0)

    Accessible.role: error ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: text

    AppIcon {
        id: icon
        x: 2
        anchors.verticalCenter: hintText.verticalCenter
        visible: root.error || root.success
        name: root.error ? "alert-circle" : "check-circle"
        size: 14
        color: root.error ? Theme.danger : Theme.green
    }
    Text {
        id: hintText
        textFormat: Text.PlainText
        x: icon.visible ? 2 + 18 : 2
        y: 6
        width: parent.width - x
        text: root.text
        wrapMode: Text.Wrap
        font: Kit.textStyle(Theme.label, 12, 600)
        color: root.lineColor
        Accessible.ignored: true
    }
}
