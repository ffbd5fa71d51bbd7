import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Help

// Help and support: a search over the questions, quick tips, resources
// (user guide, feedback, the questions, troubleshooting), the questions
// with their answers, and two ways to reach support.
QelPageScaffold {
    id: page
    objectName: "helpPage"

    // The feedback and DNS leak test screens, by their routes.

    title: Texts.t.text("help.title")
    onBackRequested: Navigation.back()

    HelpViewModel {
        id: vm
        view: page
    }

    Flickable {
        id: list
        objectName: "helpList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 28
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        onMovementStarted: if (searchInput.activeFocus) list.forceActiveFocus()

        NumberAnimation {
            id: scrollToFaqs
            target: list
            property: "contentY"
            duration: Theme.reduceMotion ? 0 : 300
            easing.type: Easing.OutCubic
        }

        Column {
            id: column
            x: 20
            y: 4
            width: list.width - 40
            spacing: 12

            QelGlass {
                objectName: "searchBox"
                width: parent.width
                padding: 4
                leftPadding: 14
                rightPadding: 14

                Item {
                    width: parent.width
                    height: 44

                    AppIcon {
                        id: searchIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 20
                        color: Theme.textMuted
                    }

                    TextInput {
                        id: searchInput
                        objectName: "searchField"
                        anchors.left: searchIcon.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: vm.query
                        clip: true
                        font: Kit.textStyle(Theme.body, 14, 500)
                        color: Theme.textPrimary
                        selectionColor: Theme.alpha(Theme.accent, 0.3)
                        selectByMouse: true
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: Texts.t.text("common.search")
                        Accessible.description: Texts.t.text("help.searchPlaceholder")
                        onTextEdited: vm.query = text
                        Keys.onReturnPressed: list.forceActiveFocus()

                        Text {
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            verticalAlignment: Text.AlignVCenter
                            visible: searchInput.text === ""
                            text: searchInput.activeFocus ? Texts.t.text("help.searchPlaceholder")
                                                          : Texts.t.text("common.search")
                            elide: Text.ElideRight
                            font: searchInput.font
                            color: Theme.textMuted
                        }
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("help.quickTips.title")
            }

            QelGlass {
                objectName: "quickTips"
                width: parent.width
                padding: 12

                Column {
                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: ["help.quickTips.tip1", "help.quickTips.tip2", "help.quickTips.tip3"]

                        Rectangle {
                            required property string modelData
                            width: parent.width
                            height: Math.max(tipTile.height, tipText.implicitHeight) + 20
                            radius: 12
                            color: Theme.alpha(Theme.accent, 0.08)

                            HelpIconTile {
                                id: tipTile
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "lightbulb"
                            }
                            Text {
                                id: tipText
                                textFormat: Text.PlainText
                                anchors.left: tipTile.right
                                anchors.leftMargin: 10
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: Texts.t.text(modelData)
                                wrapMode: Text.Wrap
                                font: Theme.body
                                color: Theme.textSecondary
                            }
                        }
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("help.resources.title")
            }

            QelGlass {
                objectName: "resources"
                width: parent.width
                padding: 8

                Column {
                    width: parent.width

                    QelSettingsRow {
                        objectName: "userGuideRow"
                        width: parent.width
                        icon: "menu_book"
                        title: Texts.t.text("help.resources.userGuide")
                        subtitle: Texts.t.text("help.resources.userGuideDesc")
                        onClicked: vm.openUserGuide()
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.border }
                    QelSettingsRow {
                        objectName: "feedbackRow"
                        width: parent.width
                        icon: "chat_bubble_outline"
                        title: Texts.t.text("services.feedback.title")
                        subtitle: Texts.t.text("services.feedback.entryDesc")
                        onClicked: Navigation.push("/feedback")
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.border }
                    QelSettingsRow {
                        objectName: "faqsRow"
                        width: parent.width
                        icon: "help_outline"
                        title: Texts.t.text("help.resources.faqs")
                        subtitle: Texts.t.text("help.resources.faqsDesc")
                        onClicked: {
                            const target = Math.max(0, Math.min(faqTitle.y + column.y,
                                                                list.contentHeight - list.height))
                            scrollToFaqs.to = target
                            scrollToFaqs.restart()
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.border }
                    QelSettingsRow {
                        objectName: "troubleshootingRow"
                        width: parent.width
                        icon: "build_circle"
                        title: Texts.t.text("help.resources.troubleshooting")
                        subtitle: Texts.t.text("help.resources.troubleshootingDesc")
                        onClicked: Navigation.push("/dns-leak-test")
                    }
                }
            }

            QelSectionTitle {
                id: faqTitle
                objectName: "faqTitle"
                width: parent.width
                title: vm.faqTitle
                Accessible.role: vm.query !== "" ? Accessible.AlertMessage : Accessible.Heading
                Accessible.name: title
            }

            QelGlass {
                objectName: "faqPanel"
                width: parent.width
                padding: 0
                radius: 18

                Column {
                    width: parent.width

                    Repeater {
                        model: vm.faqs

                        Column {
                            id: faqEntry
                            required property var modelData
                            required property int index
                            readonly property bool open: index === vm.expandedIndex
                            width: parent.width

                            Rectangle {
                                width: parent.width
                                height: 1
                                visible: faqEntry.index > 0
                                color: Theme.border
                            }

                            QelPressable {
                                objectName: "faq_" + faqEntry.modelData.key
                                width: parent.width
                                height: entryColumn.implicitHeight + 28
                                radius: 18
                                accessibleName: faqEntry.modelData.question
                                Accessible.description: faqEntry.open ? faqEntry.modelData.answer : ""
                                onClicked: vm.toggle(faqEntry.index)

                                Column {
                                    id: entryColumn
                                    x: 16
                                    y: 14
                                    width: parent.width - 32
                                    spacing: 8

                                    Item {
                                        width: parent.width
                                        height: Math.max(question.implicitHeight, arrow.height)

                                        Text {
                                            id: question
                                            textFormat: Text.PlainText
                                            anchors.left: parent.left
                                            anchors.right: arrow.left
                                            anchors.rightMargin: 8
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: faqEntry.modelData.question
                                            wrapMode: Text.Wrap
                                            font: Theme.bodyStrong
                                            color: faqEntry.open ? Theme.accentAlt : Theme.textPrimary
                                        }
                                        AppIcon {
                                            id: arrow
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "expand_more"
                                            size: 22
                                            color: faqEntry.open ? Theme.accent : Theme.textMuted
                                            rotation: faqEntry.open ? 180 : 0
                                            Behavior on rotation {
                                                enabled: !Theme.reduceMotion
                                                NumberAnimation { duration: 200 }
                                            }
                                        }
                                    }

                                    Text {
                                        objectName: "answer_" + faqEntry.modelData.key
                                        textFormat: Text.PlainText
                                        width: parent.width
                                        visible: faqEntry.open
                                        text: faqEntry.modelData.answer
                                        wrapMode: Text.Wrap
                                        font: Theme.body
                                        color: Theme.textSecondary
                                    }
                                }
                            }
                        }
                    }

                    Column {
                        objectName: "noResults"
                        width: parent.width
                        visible: vm.faqs.length === 0
                        topPadding: 24
                        bottomPadding: 24
                        spacing: 8

                        HelpIconTile {
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: 56
                            iconSize: 28
                            icon: "search"
                            tint: Theme.textMuted
                        }
                        Text {
                            objectName: "noResultsText"
                            textFormat: Text.PlainText
                            width: parent.width - 32
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: vm.noResultsText
                            font: Theme.bodyStrong
                            color: Theme.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width - 32
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: Texts.t.text("help.faqSection.tryDifferentTerm")
                            font: Theme.label
                            color: Theme.textMuted
                        }
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("help.contactSupport.title")
            }

            ContactCard {
                width: parent.width
                icon: "message-circle"
                title: Texts.t.text("help.contactSupport.liveChat.title")
                description: Texts.t.text("help.contactSupport.liveChat.desc")
                buttonText: Texts.t.text("help.contactSupport.liveChat.button")
                buttonName: "liveChatButton"
                onActivated: vm.openLiveChat()
            }

            ContactCard {
                width: parent.width
                icon: "mail"
                title: Texts.t.text("help.contactSupport.email.title")
                description: vm.emailDescription
                availability: Texts.t.text("help.contactSupport.email.availability")
                buttonText: Texts.t.text("help.contactSupport.email.button")
                buttonName: "emailButton"
                onActivated: vm.sendEmail()
            }
        }
    }
}
