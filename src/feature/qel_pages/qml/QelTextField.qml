import QtQuick
import Qel.Ui

// A single-line text field of the account pages: the icon in front, the
// label inside while the field is empty and above the text otherwise, and
// the error text under the field when there is one. Every edit says
// edited(text); the page keeps the text.
//   QelTextField { label: ...; icon: "edit-note"; text: vm.confirmation; errorText: vm.error
//                  onEdited: (t) => vm.confirmation = t }
Item {
    id: root
    property string label
    property string icon
    property string errorText
    property alias text: input.text
    readonly property alias inputItem: input

    signal edited(string text)

    implicitWidth: 280
    implicitHeight: box.height + (errorLine.visible ? errorLine.implicitHeight + 6 : 0)

    function forceFocus() { input.forceActiveFocus() }

    Rectangle {
        id: box
        width: parent.width
        height: 56
        radius: Theme.radiusButton
        color: Theme.isDark ? Theme.alpha(Theme.white, 0.04) : Theme.surface
        border.width: input.activeFocus ? 1.5 : 1
        border.color: root.errorText !== "" ? Theme.danger : input.activeFocus ? Theme.accent : Theme.border

        AppIcon {
            id: prefix
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 20
            color: Theme.textMuted
            visible: root.icon !== ""
        }

        Item {
            id: area
            anchors.left: prefix.visible ? prefix.right : parent.left
            anchors.leftMargin: prefix.visible ? 10 : 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            height: parent.height

            readonly property bool floated: input.activeFocus || input.text !== ""

            Text {
                objectName: "fieldLabel"
                textFormat: Text.PlainText
                width: parent.width
                y: area.floated ? 7 : (parent.height - height) / 2
                text: root.label
                elide: Text.ElideRight
                font: area.floated ? Kit.textStyle(Theme.caption, 11, 600) : Kit.textStyle(Theme.body, 14, 500)
                color: root.errorText !== "" ? Theme.danger : input.activeFocus ? Theme.accentText : Theme.textMuted
                Behavior on y {
                    enabled: !Theme.reduceMotion
                    NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                }
            }

            TextInput {
                id: input
                objectName: "fieldInput"
                width: parent.width
                y: 26
                clip: true
                font: Kit.textStyle(Theme.body, 14, 500)
                color: Theme.textPrimary
                selectionColor: Theme.alpha(Theme.accent, 0.3)
                selectByMouse: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: root.label
                Accessible.description: root.errorText
                onTextEdited: root.edited(text)
            }
        }
    }

    Text {
        id: errorLine
        objectName: "fieldError"
        textFormat: Text.PlainText
        anchors.top: box.bottom
        anchors.topMargin: 6
        x: 4
        width: parent.width - 8
        visible: root.errorText !== ""
        text: root.errorText
        wrapMode: Text.Wrap
        font: Theme.label
        color: Theme.danger
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
