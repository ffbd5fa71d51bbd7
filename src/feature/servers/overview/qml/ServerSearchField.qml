import QtQuick
import Qel.Ui

// The search over the shown group's lines: an icon, the text and, while
// there is text, a button that clears it. Every edit goes to edited(text).
Rectangle {
    id: root
    property alias text: input.text

    signal edited(string text)

    implicitHeight: 46
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: input.activeFocus ? Theme.accent : Theme.border

    AppIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 20
        color: Theme.textMuted
    }

    TextInput {
        id: input
        objectName: "searchField"
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 4 : 14
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        font: Kit.textStyle(Theme.body, 14, 500)
        color: Theme.textPrimary
        selectionColor: Theme.alpha(Theme.accent, 0.35)
        selectedTextColor: Theme.textPrimary
        selectByMouse: true
        inputMethodHints: Qt.ImhNoPredictiveText
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: Texts.t.text("servers.searchHint")
        onTextChanged: root.edited(text)

        Text {
            objectName: "searchHint"
            textFormat: Text.PlainText
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            text: Texts.t.text("servers.searchHint")
            elide: Text.ElideRight
            font: input.font
            color: Theme.textMuted
        }
    }

    QelPressable {
        id: clear
        objectName: "searchClear"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 10
        visible: input.text.length > 0
        enabled: visible
        accessibleName: Texts.t.text("common.clear")
        onClicked: {
            input.text = ""
            input.forceActiveFocus()
        }

        AppIcon {
            anchors.centerIn: parent
            name: "cancel"
            size: 20
            color: Theme.textMuted
        }

        QelToolTip {
            text: Texts.t.text("common.clear")
            shown: clear.hovered
        }
    }
}
