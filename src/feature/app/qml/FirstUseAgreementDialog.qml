import QtQuick
import Qel.Ui
import Qel.App

// The rules of use, shown until the user has agreed once. It cannot be
// dismissed: agreeing is remembered, disagreeing signs the user out.
QelDialog {
    id: dialog
    objectName: "firstUseDialog"

    showHeader: false
    maxWidth: 420
    edgeMargin: 24
    dimOpacity: 0.45
    dismissible: false
    frameWidth: 1.5
    frameColor: Theme.alpha(Theme.indigo, 0.18)
    frameShadow: ({ color: Theme.alpha(Theme.indigo, 0.18), offsetX: 0, offsetY: 18, blur: 40 })
    title: Texts.t.text("dialogs.firstUse.title")

    FirstUseDialogModel {
        id: model
    }

    Column {
        width: parent.width

        Row {
            width: parent.width
            spacing: 12
            QelRocketMark {
                id: mark
                size: 40
            }
            Text {
                objectName: "firstUseTitle"
                textFormat: Text.PlainText
                width: parent.width - mark.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.title
                wrapMode: Text.Wrap
                font: Theme.title
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Item { width: 1; height: 16 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: Texts.t.text("dialogs.firstUse.subtitle")
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.body, 14, 600)
            color: Theme.textSecondary
        }

        Item { width: 1; height: 12 }
        Rectangle {
            objectName: "firstUsePoints"
            width: parent.width
            height: points.implicitHeight + 28
            radius: 14
            color: Theme.surfaceAlt
            border.width: 1
            border.color: Theme.alpha(Theme.indigo, 0.12)
            Column {
                id: points
                x: 14
                y: 14
                width: parent.width - 28
                Repeater {
                    model: model.points
                    delegate: Item {
                        objectName: "firstUsePoint_" + index
                        width: points.width
                        height: pointText.implicitHeight + 8
                        GradientRect {
                            y: 7
                            width: 6
                            height: 6
                            radius: 3
                            gradient: Theme.accentGradient
                        }
                        Text {
                            id: pointText
                            textFormat: Text.PlainText
                            x: 16
                            width: parent.width - 16
                            text: modelData
                            wrapMode: Text.Wrap
                            lineHeight: 1.5
                            font: Theme.body
                            color: Theme.textMuted
                        }
                    }
                }
            }
        }
    }

    // Side by side; one above the other when a label would not fit.
    actions: Column {
        width: parent.width
        Grid {
            id: answers
            width: parent.width
            spacing: 12
            readonly property real half: (width - spacing) / 2
            readonly property bool fits: disagree.implicitWidth <= half && agree.implicitWidth <= half
            columns: fits ? 2 : 1
            QelAuthSecondaryButton {
                id: disagree
                objectName: "firstUseDisagree"
                width: answers.fits ? answers.half : answers.width
                label: Texts.t.text("dialogs.firstUse.disagree")
                onClicked: {
                    dialog.close()
                    model.disagree()
                }
            }
            QelAuthPrimaryButton {
                id: agree
                objectName: "firstUseAgree"
                width: answers.fits ? answers.half : answers.width
                label: Texts.t.text("dialogs.firstUse.agree")
                onClicked: {
                    dialog.close()
                    model.agree()
                }
            }
        }

        Item { width: 1; height: 14 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: Texts.t.text("dialogs.firstUse.mustAgree")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.label, 12, 400)
            color: Theme.textMuted
        }
    }
}
