import QtQuick
import Qel.Ui
import Qel.App

// A newer version is available, or required: its number, its notes and the
// way to the download. A required update cannot be dismissed.
QelDialog {
    id: dialog
    objectName: "updateDialog"

    property bool forced: false

    showHeader: false
    maxWidth: 420
    edgeMargin: 24
    dimOpacity: 0.45
    dismissible: !forced
    frameWidth: 1.5
    frameColor: Theme.alpha(forced ? Theme.orange : Theme.indigo, 0.18)
    frameShadow: ({ color: Theme.alpha(Theme.indigo, 0.18), offsetX: 0, offsetY: 18, blur: 40 })
    title: Texts.t.text(forced ? "dialogs.update.required" : "dialogs.update.available")

    onClosed: model.closed()

    UpdateDialogModel {
        id: model
        forced: dialog.forced
        onCloseRequested: dialog.close()
    }

    Column {
        width: parent.width

        // The head: the brand mark, or the warning of a required update.
        Item {
            width: parent.width
            height: 72
            QelRocketMark {
                objectName: "updateMark"
                visible: !dialog.forced
                anchors.horizontalCenter: parent.horizontalCenter
                size: 72
            }
            Item {
                visible: dialog.forced
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                DropShadowBox {
                    target: warningCircle
                    radius: 36
                    shadow: ({ color: Theme.alpha(Theme.orange, 0.35), offsetX: 0, offsetY: 10, blur: 24 })
                }
                GradientRect {
                    id: warningCircle
                    objectName: "updateWarning"
                    anchors.fill: parent
                    radius: 36
                    gradient: Kit.goldGradient
                    AppIcon {
                        anchors.centerIn: parent
                        name: "alert-triangle"
                        size: 38
                        color: Theme.lightTone.textPrimary
                    }
                }
            }
        }

        Item { width: 1; height: 20 }
        Text {
            objectName: "updateTitle"
            textFormat: Text.PlainText
            width: parent.width
            text: dialog.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.title, 20, 800)
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item { width: 1; height: 8; visible: model.version !== "" }
        Item {
            width: parent.width
            height: chip.height
            visible: model.version !== ""
            Rectangle {
                id: chip
                objectName: "updateVersion"
                anchors.horizontalCenter: parent.horizontalCenter
                width: chipText.implicitWidth + 24
                height: chipText.implicitHeight + 8
                radius: height / 2
                color: Theme.alpha(Theme.indigo, 0.08)
                Text {
                    id: chipText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: Texts.t.text("dialogs.update.version").replace("{version}", model.version)
                    font: Kit.textStyle(Theme.label, 13, 700)
                    color: Theme.accentText
                }
            }
        }

        Item { width: 1; height: 16 }

        Rectangle {
            objectName: "updateForcedWarning"
            visible: dialog.forced
            width: parent.width
            height: forcedText.implicitHeight + 24
            radius: 14
            color: Theme.alpha(Theme.amber, 0.12)
            border.width: 1
            border.color: Theme.alpha(Theme.orange, 0.35)
            Text {
                id: forcedText
                textFormat: Text.PlainText
                anchors.fill: parent
                anchors.margins: 12
                text: Texts.t.text("dialogs.update.forcedWarning")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                lineHeight: 1.4
                font: Kit.textStyle(Theme.body, 14, 600)
                color: Theme.warning
            }
        }
        Item { width: 1; height: 12; visible: dialog.forced }

        Rectangle {
            objectName: "updateNotes"
            visible: model.notes.length > 0
            width: parent.width
            height: notes.implicitHeight + 28
            radius: 18
            color: Theme.surfaceAlt
            border.width: 1
            border.color: Theme.alpha(Theme.indigo, 0.12)
            Column {
                id: notes
                x: 14
                y: 14
                width: parent.width - 28
                Row {
                    spacing: 8
                    GradientRect {
                        width: 22
                        height: 22
                        radius: 7
                        gradient: Theme.accentGradient
                        AppIcon {
                            anchors.centerIn: parent
                            name: "download"
                            size: 14
                            color: Theme.white
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.t.text("dialogs.update.whatsNew")
                        font: Kit.textStyle(Theme.bodyStrong, 14, 700)
                        color: Theme.textPrimary
                    }
                }
                Item { width: 1; height: 12 }
                Repeater {
                    model: model.notes
                    delegate: Item {
                        objectName: "updateNote_" + index
                        width: notes.width
                        height: noteText.implicitHeight + 8
                        GradientRect {
                            y: 7
                            width: 6
                            height: 6
                            radius: 3
                            gradient: Theme.accentGradient
                        }
                        Text {
                            id: noteText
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

    // Side by side; one above the other when a label would not fit in half.
    actionsGap: 24
    actions: Grid {
        id: answers
        width: parent.width
        spacing: 12
        readonly property real half: (width - spacing) / 2
        readonly property bool fits: !dialog.forced && later.implicitWidth <= half && updateNow.implicitWidth <= half
        columns: fits ? 2 : 1
        QelAuthSecondaryButton {
            id: later
            objectName: "updateLater"
            visible: !dialog.forced
            width: answers.fits ? answers.half : answers.width
            label: Texts.t.text("dialogs.update.later")
            onClicked: dialog.close()
        }
        QelAuthPrimaryButton {
            id: updateNow
            objectName: "updateNow"
            width: answers.fits ? answers.half : answers.width
            label: Texts.t.text("dialogs.update.updateNow")
            loading: model.busy
            onClicked: model.updateNow()
        }
    }
}
