import QtQuick
import Qel.Ui

// One contact of the binding status: its icon and name, the contact when
// there is one, and a pill saying whether it is bound. An unbound row says
// so once, in its pill.
Item {
    id: root
    property string icon
    property string label
    property string value
    readonly property bool bound: value !== ""

    implicitHeight: 28

    AppIcon {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 18
        color: Theme.textMuted
    }
    Text {
        id: name
        textFormat: Text.PlainText
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: Kit.textStyle(Theme.body, 13, 600)
        color: Theme.textSecondary
    }
    Text {
        objectName: "contact"
        textFormat: Text.PlainText
        visible: root.bound
        anchors.left: name.right
        anchors.leftMargin: 10
        anchors.right: pill.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        // A long contact shrinks a little, then is cut in the middle, where
        // it matters least.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 11
        elide: Text.ElideMiddle
        text: root.value
        font: Kit.textStyle(Theme.body, 13, 600)
        color: Theme.textPrimary
    }
    QelTinyPill {
        id: pill
        objectName: "boundPill"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.bound ? Texts.t.text("profile.bound") : Texts.t.text("profile.unbound")
        color: root.bound ? Theme.green : Theme.textMuted
    }
}
