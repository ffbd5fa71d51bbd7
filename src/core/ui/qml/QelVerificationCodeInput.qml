import QtQuick
import Qel.Ui

// The verification code entry: one field that hands its screen the trimmed
// code (edited) whenever it differs from `value`, and shows `value` when
// the screen sets something else (to clear or fill the entry). Any length
// and any characters pass; the screen decides what a complete code is.
//   QelVerificationCodeInput { value: vm.code; errorText: vm.codeError; onEdited: (c) => vm.setCode(c) }
FocusScope {
    id: root

    property string value
    property string errorText
    property alias field: field

    signal edited(string code)
    signal accepted()

    function focusField() { field.focusField() }

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    QelAuthField {
        id: field
        objectName: "codeField"
        width: parent.width
        focus: true
        hint: Texts.t.text("auth.pleaseEnterCode")
        icon: "pin"
        inputMethodHints: Qt.ImhPreferNumbers
        errorText: root.errorText
        onAccepted: root.accepted()
        onTextChanged: {
            const report = Kit.codeToReport(text, root.value)
            if (report !== undefined)
                root.edited(report)
        }
        Component.onCompleted: text = root.value
    }

    onValueChanged: {
        if (Kit.codeToReport(field.text, value) !== undefined)
            field.text = value
    }
}
