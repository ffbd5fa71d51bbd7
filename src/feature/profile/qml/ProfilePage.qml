import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Profile

// The account page: who is signed in with the membership and three pills
// (protection, devices, expiry), then the account's controls (id, binding,
// devices, password, orders), sign-out and deletion. Pulling the list down
// fetches the account and the device figures again.
QelPageScaffold {
    id: page
    objectName: "profilePage"
    title: Texts.t.text("qelPages.account")
    onBackRequested: if (Navigation.canPop) Navigation.pop()

    ProfileViewModel { id: vm }

    readonly property bool member: vm.tier > 0
    readonly property color tierColor: member ? Kit.tierAccent(vm.tier, Theme.isDark) : Theme.accent

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        // One pixel more than the window, so a short list still pulls.
        contentHeight: Math.max(column.implicitHeight + 40, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -64) vm.refresh()

        QelSpinner {
            objectName: "refreshSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(8, -flick.contentY - 40)
            visible: vm.refreshing || flick.contentY < -24
        }

        Column {
            id: column
            x: 16
            y: vm.refreshing ? 44 : 8
            width: flick.width - 32
            spacing: 12

            QelGlass {
                objectName: "accountCard"
                width: parent.width
                padding: 18
                borderColor: page.member ? Theme.alpha(page.tierColor, 0.32) : Theme.border

                Column {
                    width: parent.width
                    spacing: 14

                    Row {
                        width: parent.width
                        spacing: 14

                        Item {
                            width: 64
                            height: 64
                            DropShadowBox {
                                target: avatar
                                radius: 32
                                shadow: Theme.glow(page.member ? page.tierColor : Theme.accent)
                            }
                            GradientRect {
                                id: avatar
                                objectName: "avatar"
                                anchors.fill: parent
                                radius: 32
                                gradient: page.member ? Kit.tierGradient(vm.tier) : Theme.accentGradient
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: vm.initial
                                    font: Kit.textStyle(Theme.display, 28, 900)
                                    // Dark ink on the light teal and amber gradients.
                                    color: vm.tier === 1 || vm.tier === 3 ? Theme.lightTone.textPrimary : Theme.white
                                }
                            }
                        }

                        Column {
                            width: parent.width - 64 - 14
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Text {
                                objectName: "signedInAs"
                                textFormat: Text.PlainText
                                text: Texts.t.text("profile.signedInAs")
                                font: Theme.label
                                // The card is glass over the page's band: the dark
                                // palette's muted grey sinks into the violet there.
                                color: Theme.isDark ? Theme.textSecondary : Theme.textMuted
                            }
                            Text {
                                objectName: "displayName"
                                textFormat: Text.PlainText
                                width: parent.width
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: vm.displayName
                                font: Kit.textStyle(Theme.title, 19, 900)
                                color: Theme.textPrimary
                            }
                            Row {
                                spacing: 6
                                QelTierBadge {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: page.member
                                    tier: Math.max(1, vm.tier)
                                    size: 16
                                    accessibleName: vm.level
                                }
                                Text {
                                    objectName: "planLabel"
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: vm.planLabel
                                    font: Kit.textStyle(Theme.label, 13, 800)
                                    color: page.member ? Kit.tierAccentText(vm.tier, Theme.isDark) : Theme.textSecondary
                                }
                            }
                        }
                    }

                    Flow {
                        width: parent.width
                        spacing: 8
                        AccountChip {
                            objectName: "protectionPill"
                            text: vm.isProtected ? Texts.t.text("realData.protected") : Texts.t.text("realData.notProtected")
                            color: vm.isProtected ? Theme.success : Theme.warning
                        }
                        AccountChip {
                            objectName: "devicesPill"
                            visible: vm.devicesPill !== ""
                            text: vm.devicesPill
                            color: Theme.accentAlt
                        }
                        AccountChip {
                            objectName: "expiryPill"
                            visible: vm.expiryLabel !== ""
                            text: vm.expiryLabel
                            color: page.member ? page.tierColor : Theme.accent
                        }
                    }
                }
            }

            QelSectionTitle {
                width: parent.width
                title: Texts.t.text("profile.accountControl")
            }

            QelGlass {
                width: parent.width
                padding: 8

                Column {
                    width: parent.width
                    spacing: 4

                    QelSettingsRow {
                        objectName: "userIdRow"
                        width: parent.width
                        icon: "badge"
                        title: Texts.t.text("profile.userId")
                        subtitle: vm.shownId
                        trailing: QelPressable {
                            objectName: "copyIdButton"
                            width: copyRow.implicitWidth + 16
                            height: 32
                            radius: 10
                            accessibleName: Texts.t.text("common.copy")
                            onClicked: vm.copyUserId()
                            Row {
                                id: copyRow
                                anchors.centerIn: parent
                                spacing: 4
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: vm.copied ? "check" : "copy"
                                    size: 16
                                    color: Theme.accentText
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Texts.t.text("common.copy")
                                    font: Kit.textStyle(Theme.label, 13, 700)
                                    color: Theme.accentText
                                }
                            }
                        }
                    }
                    QelSettingsRow {
                        objectName: "bindRow"
                        width: parent.width
                        visible: vm.canBind
                        icon: "link"
                        title: Texts.t.text("profile.bindNow")
                        subtitle: Texts.t.text("profile.bindDesc")
                        onClicked: Navigation.push("/bind/auth")
                    }
                    QelSettingsRow {
                        objectName: "devicesRow"
                        width: parent.width
                        icon: "devices"
                        title: Texts.t.text("profile.deviceSessions")
                        subtitle: vm.devicesSubtitle
                        onClicked: Navigation.push("/devices")
                    }
                    QelSettingsRow {
                        objectName: "passwordRow"
                        width: parent.width
                        icon: "lock"
                        title: Texts.t.text("qelPages.passwordReset")
                        subtitle: Texts.t.text("profile.passwordResetDesc")
                        onClicked: Navigation.push("/change-password")
                    }
                    QelSettingsRow {
                        objectName: "ordersRow"
                        width: parent.width
                        icon: "receipt_long"
                        title: Texts.t.text("profile.orders")
                        subtitle: Texts.t.text("profile.ordersDesc")
                        onClicked: Navigation.push("/orders")
                    }
                }
            }

            QelGlass {
                width: parent.width
                padding: 8

                Column {
                    width: parent.width
                    spacing: 4
                    QelSettingsRow {
                        objectName: "signOutRow"
                        width: parent.width
                        icon: "log-out"
                        title: Texts.t.text("profile.signOut")
                        onClicked: signOutSheet.open()
                    }
                    QelSettingsRow {
                        objectName: "deleteAccountRow"
                        width: parent.width
                        danger: true
                        icon: "trash"
                        title: Texts.t.text("qelPages.deleteAccount")
                        subtitle: Texts.t.text("profile.deleteAccountDesc")
                        onClicked: Navigation.push("/delete-account")
                    }
                }
            }
        }
    }

    QelBottomSheet {
        id: signOutSheet
        objectName: "signOutSheet"

        Column {
            width: parent.width
            spacing: 10

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 56
                radius: 18
                color: Theme.alpha(Theme.accent, 0.14)
                AppIcon {
                    anchors.centerIn: parent
                    name: "log-out"
                    size: 28
                    color: Theme.accent
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.t.text("profile.signOutConfirmTitle")
                font: Kit.textStyle(Theme.title, 20, 900)
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.t.text("profile.signOutConfirmDesc")
                font: Theme.body
                color: Theme.textSecondary
            }
            Item { width: 1; height: 6 }
            QelPrimaryButton {
                objectName: "signOutConfirm"
                width: parent.width
                icon: "log-out"
                label: Texts.t.text("profile.signOut")
                onClicked: {
                    signOutSheet.close()
                    vm.signOut()
                }
            }
        }
    }
}
