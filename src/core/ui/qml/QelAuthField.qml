import QtQuick
import Qel.Ui

// The framed text field of the sign-in screens: an optional label (with a
// link), a leading icon, the text, and at the end the show/hide toggle of
// an obscured field, or a send-code button, then an error line under the
// frame when errorText is set. It holds no validation: edited(text) reports
// every edit (untrimmed), accepted() the Enter key. A password field never
// shows its text unless the user reveals it; nothing here logs the text.
// editable: false locks the text (shown muted, no typing, no focus) while
// the send-code button beside it keeps its own state: a screen that locks an
// identifier still lets its code be sent again.
//   QelAuthField { id: password; icon: "lock"; hint: ...; obscure: true
//                  errorText: vm.passwordError; onEdited: (t) => vm.setPassword(t) }
// Giving the field focus (forceActiveFocus) puts the cursor in its text.
FocusScope {
    id: root

    property alias text: input.text
    property string hint
    property string icon
    property string label
    property Item labelLink: null
    property bool obscure: false
    property bool editable: true
    property int inputMethodHints: Qt.ImhNone
    property Item sendCodeButton: null
    property string errorText
    // Whether an obscured text is hidden now; the toggle flips it.
    property bool obscured: true
    readonly property bool focused: input.activeFocus
    readonly property bool hasError: errorText !== ""
    property alias input: input

    signal edited(string text)
    signal accepted()

    function focusField() { input.forceActiveFocus() }

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width

        QelAuthLabel {
            width: parent.width
            visible: root.label !== ""
            text: root.label
            link: root.labelLink
        }

        Item {
            id: frameArea
            width: parent.width
            height: Math.max(52, input.implicitHeight + 24)

            Rectangle {
                objectName: "fieldGlow"
                anchors.fill: parent
                anchors.margins: -4
                radius: 18
                color: Theme.alpha(Theme.indigo, 0.12)
                visible: root.focused
            }
            Rectangle {
                id: frame
                objectName: "fieldFrame"
                anchors.fill: parent
                radius: 14
                color: root.focused && !Theme.isDark ? Theme.surface : Theme.surfaceAlt
                border.width: root.focused || root.hasError ? 1.5 : 1
                border.color: root.hasError ? Theme.danger : root.focused ? Theme.indigo : Theme.border
                Behavior on color {
                    enabled: !Theme.reduceMotion
                    ColorAnimation { duration: 160 }
                }
                Behavior on border.color {
                    enabled: !Theme.reduceMotion
                    ColorAnimation { duration: 160 }
                }
            }

            AppIcon {
                id: leading
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                size: 20
                color: root.focused ? Theme.indigo : Theme.textMuted
            }

            // The hint stands in for the text: one line at the text's own
            // size, cut with an ellipsis where the field is too narrow for it
            // (a send-code button beside it, a long language), and starting
            // after the caret, which blinks at the start of the empty input.
            // It lies beside the input, whose clip would cut it.
            Text {
                id: hintText
                objectName: "fieldHint"
                textFormat: Text.PlainText
                anchors.left: input.left
                anchors.leftMargin: 4
                anchors.right: input.right
                anchors.verticalCenter: input.verticalCenter
                visible: input.text.length === 0 && input.preeditText.length === 0
                text: root.hint
                font: Kit.textStyle(Theme.body, 15, 500)
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.textMuted
                Accessible.ignored: true
            }

            TextInput {
                id: input
                objectName: "fieldInput"
                anchors.left: leading.right
                anchors.leftMargin: 10
                anchors.right: trailing.left
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                focus: true
                enabled: root.enabled && root.editable
                activeFocusOnTab: enabled
                selectByMouse: true
                echoMode: root.obscure && root.obscured ? TextInput.Password : TextInput.Normal
                passwordCharacter: "\u2022"
                passwordMaskDelay: 0
                inputMethodHints: root.inputMethodHints
                                  | (root.obscure ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : 0)
                font: Kit.textStyle(Theme.body, 15, 600)
                color: enabled ? Theme.textPrimary : Theme.textMuted
                selectionColor: Theme.alpha(Theme.indigo, 0.3)
                selectedTextColor: Theme.textPrimary
                cursorDelegate: Rectangle {
                    width: 2
                    color: Theme.indigo
                    visible: input.cursorVisible
                }
                onTextEdited: root.edited(text)
                onAccepted: root.accepted()

                Accessible.role: Accessible.EditableText
                Accessible.name: root.label !== "" ? root.label : root.hint
                Accessible.passwordEdit: root.obscure
            }

            // Text longer than the input fades out before the trailing part
            // (a countdown, the reveal eye) instead of ending in a cut glyph.
            Rectangle {
                objectName: "fieldOverflowFade"
                anchors.right: input.right
                anchors.top: input.top
                anchors.bottom: input.bottom
                width: 18
                // Only while the text's end lies past the input's edge (the
                // cursor moving scrolls it; that is what the first line names).
                visible: {
                    void [input.cursorRectangle, input.contentWidth, input.width]
                    return input.contentWidth > input.width && input.positionToRectangle(input.length).x > input.width
                }
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.alpha(frame.color, 0) }
                    GradientStop { position: 1; color: frame.color }
                }
            }

            Item {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                width: root.obscure ? revealButton.width + 8
                       : root.sendCodeButton ? root.sendCodeButton.width + 8 + 8 : 14

                QelPressable {
                    id: revealButton
                    objectName: "revealToggle"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    radius: 10
                    visible: root.obscure
                    accessibleName: root.obscured ? Texts.t.text("auth.showPassword") : Texts.t.text("auth.hidePassword")
                    onClicked: root.obscured = !root.obscured

                    AppIcon {
                        anchors.centerIn: parent
                        name: root.obscured ? "eye-off" : "eye"
                        size: 20
                        color: Theme.textMuted
                    }
                    QelToolTip {
                        text: revealButton.accessibleName
                        shown: revealButton.hovered
                    }
                }

                Item {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.sendCodeButton ? root.sendCodeButton.width : 0
                    height: root.sendCodeButton ? root.sendCodeButton.height : 0
                    visible: !root.obscure
                    children: !root.obscure && root.sendCodeButton ? [root.sendCodeButton] : []
                }
            }
        }

        QelAuthHint {
            objectName: "fieldError"
            width: parent.width
            visible: root.hasError
            error: true
            text: root.errorText
        }
    }
}
