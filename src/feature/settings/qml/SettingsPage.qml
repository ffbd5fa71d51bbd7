import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Settings

// Settings: the account card, the client's four preferences (routing mode,
// language, dark appearance, close behaviour) and links to the account and
// information screens. Each preference changes through a choice sheet or
// its toggle; the page shows whatever the owners of the values hold.
QelPageScaffold {
    id: page
    objectName: "settingsPage"

    title: Texts.t.text("settings.title")
    onBackRequested: Navigation.canPop && Navigation.pop()

    SettingsViewModel {
        id: vm
    }

    Flickable {
        id: list
        objectName: "settingsList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 28
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        Column {
            id: column
            x: 20
            y: 4
            width: list.width - 40
            spacing: 10

            QelGlass {
                objectName: "accountCard"
                width: parent.width
                tappable: true
                padding: 14
                accessibleName: vm.accountLabel
                Accessible.description: vm.accountSummary
                onClicked: Navigation.push("/profile")

                Item {
                    width: parent.width
                    height: 48

                    GradientRect {
                        id: avatar
                        width: 48
                        height: 48
                        radius: 24
                        gradient: Theme.accentGradient

                        Text {
                            objectName: "accountInitial"
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: vm.accountInitial
                            font: Kit.textStyle(Theme.title, 20, 800)
                            color: Theme.white
                        }
                    }

                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3

                        Text {
                            objectName: "accountLabel"
                            textFormat: Text.PlainText
                            width: parent.width
                            text: vm.accountLabel
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                            color: Theme.textPrimary
                        }
                        Text {
                            objectName: "accountSummary"
                            textFormat: Text.PlainText
                            width: parent.width
                            text: vm.accountSummary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.label
                            color: Theme.textMuted
                        }
                    }

                    AppIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-right"
                        size: 22
                        color: Theme.textMuted
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("settings.preferences")
            }

            QelGlass {
                objectName: "preferencesPanel"
                width: parent.width
                padding: 8

                Column {
                    width: parent.width
                    spacing: 4

                    QelSettingsRow {
                        objectName: "routeModeRow"
                        width: parent.width
                        icon: "route"
                        title: Texts.t.text("settings.routingMode")
                        subtitle: vm.routeMode === "global" ? Texts.t.text("settings.global") : Texts.t.text("settings.smart")
                        onClicked: page.openRouteModeSheet()
                    }
                    QelSettingsRow {
                        objectName: "languageRow"
                        width: parent.width
                        icon: "language"
                        title: Texts.t.text("settings.language")
                        subtitle: vm.languageName
                        onClicked: page.openLanguageSheet()
                    }
                    QelSettingsRow {
                        objectName: "darkModeRow"
                        width: parent.width
                        icon: "dark_mode"
                        title: Texts.t.text("settings.darkAppearance")
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: vm.darkMode
                        onClicked: vm.toggleDarkMode()
                        trailing: QelToggle {
                            objectName: "darkModeToggle"
                            value: vm.darkMode
                            activeFocusOnTab: false
                            Accessible.ignored: true
                            onToggled: (on) => vm.setDarkMode(on)
                        }
                    }
                    QelSettingsRow {
                        objectName: "closeBehaviorRow"
                        width: parent.width
                        icon: "close_fullscreen"
                        title: Texts.t.text("desktop.closeBehavior.title")
                        subtitle: vm.closeBehavior === "minimizeToTray" ? Texts.t.text("desktop.closeBehavior.tray")
                                                                        : Texts.t.text("desktop.closeBehavior.quit")
                        onClicked: page.openCloseBehaviorSheet()
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("settings.app")
            }

            QelGlass {
                objectName: "appPanel"
                width: parent.width
                padding: 8

                Column {
                    width: parent.width
                    spacing: 4

                    Repeater {
                        model: [
                            { name: "subscriptionsRow", icon: "credit_card", title: "settings.subscriptions", path: "/vip" },
                            { name: "ordersRow", icon: "history", title: "settings.orders", path: "/orders" },
                            { name: "messagesRow", icon: "notifications", title: "settings.messages", path: "/announcements" },
                            { name: "supportRow", icon: "support_agent", title: "settings.support", path: "/help" },
                            { name: "rewardsRow", icon: "card_giftcard", title: "services.rewards.title", path: "/rewards" },
                            { name: "aboutRow", icon: "info", title: "settings.policiesAndVersion", path: "/about" }
                        ]

                        QelSettingsRow {
                            required property var modelData
                            objectName: modelData.name
                            width: parent.width
                            icon: modelData.icon
                            title: Texts.t.text(modelData.title)
                            onClicked: Navigation.push(modelData.path)
                        }
                    }
                }
            }
        }
    }

    ChoiceSheet {
        id: sheet
        objectName: "settingsSheet"
        // Over the whole page, header included, not only its body.
        parent: page
        property string kind

        onChosen: (value) => {
            if (kind === "routeMode")
                vm.chooseRouteMode(value, current)
            else if (kind === "language")
                vm.chooseLanguage(value)
            else if (kind === "closeBehavior")
                vm.chooseCloseBehavior(value)
        }
    }

    function openRouteModeSheet() {
        sheet.kind = "routeMode"
        sheet.show({
            title: Texts.t.text("settings.routingMode"),
            // Read once, when the sheet opens.
            note: vm.connected ? Texts.t.text("settings.routeModeReconnect") : "",
            current: vm.routeMode,
            options: [
                { value: "smart", title: Texts.t.text("settings.smart"), description: Texts.t.text("home.smartModeHint") },
                { value: "global", title: Texts.t.text("settings.global"), description: Texts.t.text("home.globalModeHint") }
            ]
        })
    }

    function openLanguageSheet() {
        sheet.kind = "language"
        sheet.show({ title: Texts.t.text("settings.language"), current: vm.language, options: vm.languages })
    }

    function openCloseBehaviorSheet() {
        sheet.kind = "closeBehavior"
        sheet.show({
            title: Texts.t.text("desktop.closeBehavior.title"),
            note: Texts.t.text("desktop.closeBehavior.description"),
            current: vm.closeBehavior,
            options: [
                { value: "quitApp", title: Texts.t.text("desktop.closeBehavior.quit"),
                  description: Texts.t.text("desktop.closeBehavior.quitDescription") },
                { value: "minimizeToTray", title: Texts.t.text("desktop.closeBehavior.tray"),
                  description: Texts.t.text("desktop.closeBehavior.trayDescription") }
            ]
        })
    }
}
