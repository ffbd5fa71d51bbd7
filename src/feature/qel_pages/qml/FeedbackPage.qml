import QtQuick
import Qel.Ui
import Qel.Router
import Qel.QelPages

// Feedback: choose a kind, describe the problem (5 to 500 characters) and
// send it; below, the earlier reports with the service's replies. Pulling
// the page down fetches the reports again.
QelPageScaffold {
    id: page
    objectName: "feedbackPage"

    title: Texts.t.text("services.feedback.title")
    onBackRequested: Navigation.back()

    FeedbackViewModel {
        id: vm
        onFocusContentRequested: contentInput.forceActiveFocus()
    }

    Flickable {
        id: list
        objectName: "feedbackList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.height + 28)
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (-contentY > 64) vm.reloadHistory()

        Column {
            id: column
            x: 20
            y: 4
            width: list.width - 40
            spacing: 12

            QelGlass {
                objectName: "feedbackForm"
                width: parent.width
                padding: 16

                Column {
                    width: parent.width
                    spacing: 12

                    Text {
                        textFormat: Text.PlainText
                        text: Texts.t.text("services.feedback.typeLabel")
                        font: Theme.bodyStrong
                        color: Theme.textPrimary
                    }

                    Flow {
                        width: parent.width
                        spacing: 8

                        Repeater {
                            model: vm.kinds

                            FeedbackKindChip {
                                required property var modelData
                                objectName: "kind_" + modelData.value
                                label: Texts.t.text(modelData.labelKey)
                                chosen: vm.kind === modelData.value
                                onClicked: vm.chooseKind(modelData.value)
                            }
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: Texts.t.text("services.feedback.contentLabel")
                        font: Kit.textStyle(Theme.label, 12, 700)
                        color: Theme.textSecondary
                    }

                    Rectangle {
                        id: field
                        width: parent.width
                        height: 4 * contentInput.font.pixelSize * 1.45 + 20
                        radius: Theme.radiusButton
                        color: Theme.isDark ? Theme.alpha(Theme.white, 0.04) : Theme.surface
                        border.width: contentInput.activeFocus ? 1.5 : 1
                        border.color: vm.contentError !== "" ? Theme.danger
                                     : contentInput.activeFocus ? Theme.accent : Theme.border

                        Flickable {
                            id: inputArea
                            anchors.fill: parent
                            anchors.margins: 10
                            clip: true
                            contentWidth: width
                            contentHeight: contentInput.contentHeight
                            boundsBehavior: Flickable.StopAtBounds
                            flickableDirection: Flickable.VerticalFlick

                            function ensureVisible(r) {
                                if (contentY >= r.y)
                                    contentY = r.y
                                else if (contentY + height <= r.y + r.height)
                                    contentY = r.y + r.height - height
                            }

                            TextEdit {
                                id: contentInput
                                objectName: "contentInput"
                                textFormat: TextEdit.PlainText
                                width: inputArea.width
                                text: vm.content
                                wrapMode: TextEdit.Wrap
                                font: Kit.textStyle(Theme.body, 14, 400)
                                color: Theme.textPrimary
                                selectionColor: Theme.alpha(Theme.accent, 0.3)
                                selectedTextColor: Theme.textPrimary
                                activeFocusOnTab: true
                                Accessible.role: Accessible.EditableText
                                Accessible.name: Texts.t.text("services.feedback.contentLabel")
                                Accessible.description: Texts.t.text("services.feedback.contentHint")
                                onCursorRectangleChanged: inputArea.ensureVisible(cursorRectangle)
                                onTextChanged: {
                                    if (text === vm.content)
                                        return
                                    // The details stop at the limit: what goes beyond is not taken.
                                    const cursor = Math.min(cursorPosition, vm.maxLength)
                                    vm.content = text
                                    if (text !== vm.content) {
                                        text = vm.content
                                        cursorPosition = Math.min(cursor, text.length)
                                    }
                                }

                                // Typing ends the binding to the view-model: it
                                // still empties the field after a send.
                                Connections {
                                    target: vm
                                    function onContentChanged() {
                                        if (contentInput.text !== vm.content)
                                            contentInput.text = vm.content
                                    }
                                }
                            }

                            Text {
                                objectName: "contentHint"
                                textFormat: Text.PlainText
                                width: parent.width
                                visible: contentInput.text === ""
                                text: Texts.t.text("services.feedback.contentHint")
                                wrapMode: Text.Wrap
                                font: contentInput.font
                                color: Theme.textMuted
                            }
                        }
                    }

                    Item {
                        width: parent.width
                        height: Math.max(errorText.implicitHeight, counter.implicitHeight)

                        Text {
                            id: errorText
                            objectName: "contentError"
                            textFormat: Text.PlainText
                            anchors.left: parent.left
                            anchors.right: counter.left
                            anchors.rightMargin: 8
                            visible: vm.contentError !== ""
                            text: vm.contentError
                            wrapMode: Text.Wrap
                            font: Theme.label
                            color: Theme.danger
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }

                        Text {
                            id: counter
                            objectName: "contentCounter"
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            text: vm.content.length + "/" + vm.maxLength
                            font: Theme.caption
                            color: Theme.textMuted
                        }
                    }

                    QelPrimaryButton {
                        objectName: "submitButton"
                        width: parent.width
                        icon: "send"
                        label: Texts.t.text("services.feedback.submit")
                        loadingLabel: Texts.t.text("common.loading")
                        loading: vm.submitting
                        onClicked: vm.submit()
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("services.feedback.history")
            }

            QelSpinner {
                objectName: "historySpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: vm.historyLoading
                size: 24
            }

            QelEmptyNote {
                objectName: "historyNote"
                width: parent.width
                visible: !vm.historyLoading && (vm.historyError !== "" || vm.history.length === 0)
                message: vm.historyError !== "" ? vm.historyError : Texts.t.text("services.feedback.noHistory")
                showRetry: vm.historyError !== ""
                onRetry: vm.reloadHistory()
            }

            Column {
                width: parent.width
                spacing: 10
                visible: !vm.historyLoading && vm.historyError === ""

                Repeater {
                    model: vm.history

                    FeedbackCard {
                        required property var modelData
                        required property int index
                        objectName: "feedback_" + index
                        width: parent.width
                        kindLabel: Texts.t.text(modelData.kindLabelKey)
                        time: modelData.time
                        message: modelData.content
                        reply: modelData.reply
                    }
                }
            }
        }
    }
}
