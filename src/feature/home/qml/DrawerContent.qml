import QtQuick
import Qel.Ui
import Qel.Home

// What the side drawer shows (its own model while it is open).
Flickable {
    id: flick
    objectName: "drawerContent"
    readonly property SideDrawerModel model: drawerModel
    // The menu's entries (id, label, ...), as the model gives them.
    readonly property var entries: drawerModel.entries
    signal leave(var action)

    contentWidth: width
    contentHeight: column.implicitHeight + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    SideDrawerModel {
        id: drawerModel
    }

    Column {
        id: column
        x: 16
        y: 24
        width: flick.width - 32
        spacing: 14

        // Who is signed in.
        QelPressable {
            objectName: "drawerAccount"
            width: parent.width
            height: 72
            radius: 14
            inkColor: Theme.white
            accessibleName: drawerModel.accountName
            onClicked: flick.leave(() => drawerModel.openProfile())
            Rectangle {
                id: avatar
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 64
                radius: 32
                color: Theme.alpha(Theme.white, 0.2)
                border.width: 4
                border.color: Theme.alpha(Theme.white, 0.2)
                AppIcon {
                    anchors.centerIn: parent
                    name: "user"
                    size: 30
                    color: Theme.white
                }
            }
            Text {
                objectName: "drawerAccountName"
                textFormat: Text.PlainText
                anchors.left: avatar.right
                anchors.leftMargin: 14
                anchors.right: accountChevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: drawerModel.accountName
                // A long address shrinks a little before it is cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
                elide: Text.ElideRight
                font: Kit.textStyle(Theme.title, 18, 800)
                color: Theme.white
            }
            AppIcon {
                id: accountChevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-right"
                size: 22
                color: Theme.alpha(Theme.white, 0.8)
            }
        }

        // The id to copy.
        QelPressable {
            objectName: "drawerCopyId"
            visible: drawerModel.accountId !== ""
            width: parent.width
            height: 36
            radius: 10
            inkColor: Theme.white
            accessibleName: Texts.t.text("profile.id") + ": " + drawerModel.accountId
            onClicked: drawerModel.copyId()
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Theme.alpha(Theme.white, 0.1)
            }
            Text {
                id: idLabel
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.t.text("profile.id") + ": "
                font: Kit.textStyle(Theme.label, 12, 600)
                color: Theme.alpha(Theme.white, 0.8)
            }
            Text {
                textFormat: Text.PlainText
                anchors.left: idLabel.right
                anchors.right: copyText.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: drawerModel.accountId
                elide: Text.ElideRight
                // Named, not "monospace": which face that alias finds
                // depends on the faces the process happens to have loaded.
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 12
                color: Theme.white
            }
            Text {
                id: copyText
                objectName: "drawerCopyLabel"
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.t.text(drawerModel.copied ? "common.copied" : "common.clickToCopy")
                font: Kit.textStyle(Theme.label, 12, 700)
                color: drawerModel.copied ? drawerModel.copiedColour : Theme.alpha(Theme.white, 0.7)
            }
        }

        // The membership card, or the way to one.
        QelPressable {
            objectName: "drawerVipCard"
            visible: drawerModel.member
            width: parent.width
            height: vipSurface.height
            radius: 16
            inkColor: Theme.white
            accessibleName: Texts.t.text("drawer.vipMembership")
            onClicked: flick.leave(() => drawerModel.openMembership())
            QelMemberSurface {
                id: vipSurface
                tier: drawerModel.vipMain.tier !== undefined ? drawerModel.vipMain.tier : 1
                radius: 16
                watermarkSize: 84
                Column {
                    width: column.width
                    padding: 16
                    spacing: 6
                    Row {
                        width: parent.width - 32
                        spacing: 8
                        QelTierBadge {
                            anchors.verticalCenter: parent.verticalCenter
                            tier: vipSurface.tier
                            size: 26
                            onHero: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 34 - daysRow.width - 8
                            text: drawerModel.vipMain.name !== undefined ? drawerModel.vipMain.name : ""
                            elide: Text.ElideRight
                            font: Kit.textStyle(Theme.title, 20, 800)
                            color: Theme.white
                        }
                        Row {
                            id: daysRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            QelTickingText {
                                objectName: "drawerVipDays"
                                anchors.bottom: parent.bottom
                                text: drawerModel.vipMain.days !== undefined ? drawerModel.vipMain.days : ""
                                font: Kit.textStyle(Theme.display, 24, 800)
                                color: Theme.white
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 3
                                text: drawerModel.vipMain.daysUnit !== undefined ? drawerModel.vipMain.daysUnit : ""
                                font: Kit.textStyle(Theme.label, 12, 700)
                                color: Theme.alpha(Theme.white, 0.85)
                            }
                        }
                    }
                    Row {
                        width: parent.width - 32
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width - 20
                            text: drawerModel.vipMain.expiry !== undefined ? drawerModel.vipMain.expiry : ""
                            elide: Text.ElideRight
                            font: Kit.textStyle(Theme.label, 12, 600)
                            color: Theme.alpha(Theme.white, 0.85)
                        }
                        AppIcon {
                            name: "chevron-right"
                            size: 18
                            color: Theme.alpha(Theme.white, 0.85)
                        }
                    }
                    Rectangle {
                        visible: drawerModel.vipOthers.length > 0
                        width: parent.width - 32
                        height: 1
                        color: Theme.alpha(Theme.white, 0.2)
                    }
                    Repeater {
                        model: drawerModel.vipOthers
                        Row {
                            required property var modelData
                            width: column.width - 32
                            spacing: 8
                            GradientRect {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6
                                height: 6
                                radius: 3
                                gradient: Kit.tierGradient(modelData.tier)
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 14 - otherLeft.width - 8
                                text: modelData.name
                                elide: Text.ElideRight
                                font: Kit.textStyle(Theme.label, 12, 600)
                                color: Theme.white
                            }
                            QelTickingText {
                                id: otherLeft
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.left
                                font: Kit.textStyle(Theme.label, 12, 600)
                                color: Theme.alpha(Theme.white, 0.85)
                            }
                        }
                    }
                }
            }
        }
        QelPressable {
            objectName: "drawerUpgrade"
            visible: !drawerModel.member
            width: parent.width
            // A label too long for one line wraps before the arrow and the card grows.
            height: Math.max(56, upgradeLabel.implicitHeight + 24)
            radius: 16
            inkColor: Theme.white
            accessibleName: Texts.t.text("drawer.unlockPremium")
            onClicked: flick.leave(() => drawerModel.openMembership())
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: Theme.alpha(Theme.white, 0.15)
                border.width: 1
                border.color: Theme.alpha(Theme.white, 0.25)
            }
            GradientRect {
                id: upgradeBadge
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 14
                gradient: Kit.goldGradient
                QelTierBadge {
                    anchors.centerIn: parent
                    tier: 3
                    size: 16
                    onHero: true
                }
            }
            Text {
                id: upgradeLabel
                textFormat: Text.PlainText
                anchors.left: upgradeBadge.right
                anchors.leftMargin: 12
                anchors.right: upgradeArrow.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: Texts.t.text("drawer.unlockPremium")
                font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                color: Theme.white
            }
            AppIcon {
                id: upgradeArrow
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_forward"
                size: 20
                color: Theme.white
            }
        }

        // The menu.
        Column {
            width: parent.width
            spacing: 2
            Repeater {
                model: drawerModel.entries
                Column {
                    id: entry
                    required property var modelData
                    width: parent.width
                    Item {
                        visible: entry.modelData.divider
                        width: parent.width
                        height: 33
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: Theme.alpha(Theme.white, 0.1)
                        }
                    }
                    QelPressable {
                        id: entryButton
                        objectName: "drawer_" + entry.modelData.id
                        width: parent.width
                        // What the label and the check button leave the version
                        // beside the label; a version answer longer than that
                        // goes on lines of its own below the label, as wide as
                        // the entry (the check button then stays beside the
                        // label), and the entry grows, so neither is cut.
                        readonly property real versionRoom: Math.max(0, width - 16 - 20 - 12 - entryLabel.implicitWidth - 12
                                                                    - checkButton.width - versionRow.spacing - 10)
                        readonly property bool versionBelow: versionRow.visible && versionText.implicitWidth > versionRoom
                        height: versionBelow ? Math.max(48, labelRow.height + versionBelowText.height + 20) : 48
                        radius: 12
                        inkColor: Theme.white
                        accessibleName: entry.modelData.label
                        onClicked: flick.leave(() => drawerModel.activate(entry.modelData.id))
                        Item {
                            id: leading
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            AppIcon {
                                visible: entry.modelData.icon !== ""
                                anchors.centerIn: parent
                                name: entry.modelData.icon
                                size: 20
                                color: Theme.alpha(Theme.white, 0.8)
                            }
                            QelTierBadge {
                                visible: entry.modelData.icon === ""
                                anchors.centerIn: parent
                                tier: 3
                                size: 20
                            }
                        }
                        Row {
                            id: labelRow
                            anchors.left: leading.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: entryButton.versionBelow ? -(versionBelowText.height + 2) / 2 : 0
                            spacing: 8
                            Text {
                                textFormat: Text.PlainText
                                id: entryLabel
                                objectName: "drawerLabel_" + entry.modelData.id
                                anchors.verticalCenter: parent.verticalCenter
                                // What the trailing badge or version leaves of the row.
                                width: Math.min(implicitWidth, Math.max(0, trailingRoom.width - (unreadDot.visible ? unreadDot.width + labelRow.spacing : 0)))
                                elide: Text.ElideRight
                                text: entry.modelData.label
                                font: Kit.textStyle(Theme.body, 15, 500)
                                color: Theme.alpha(Theme.white, 0.8)
                            }
                            Rectangle {
                                id: unreadDot
                                objectName: "drawerUnreadDot"
                                visible: entry.modelData.dot
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: Theme.rose
                            }
                        }
                        // At the right: the membership badge, or the version and its check.
                        // The room between the icon and what stands at the right.
                        Item {
                            id: trailingRoom
                            anchors.left: labelRow.left
                            anchors.right: badge.visible ? badge.left : versionRow.visible ? versionRow.left : parent.right
                            anchors.rightMargin: 12
                        }
                        GradientRect {
                            id: badge
                            visible: entry.modelData.badge !== ""
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeRow.implicitWidth + 14
                            height: 22
                            radius: 11
                            gradient: Kit.goldGradient
                            Row {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 4
                                QelTierBadge {
                                    anchors.verticalCenter: parent.verticalCenter
                                    tier: 3
                                    size: 12
                                    onHero: true
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: entry.modelData.badge
                                    font: Kit.textStyle(Theme.caption, 11, 800)
                                    color: Theme.white
                                }
                            }
                        }
                        Text {
                            id: versionBelowText
                            objectName: visible ? "drawerVersion" : ""
                            visible: entryButton.versionBelow
                            textFormat: Text.PlainText
                            anchors.top: labelRow.bottom
                            anchors.topMargin: 2
                            anchors.left: labelRow.left
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            wrapMode: Text.Wrap
                            text: entry.modelData.subtitle
                            font: Kit.textStyle(Theme.label, 12, 500)
                            color: Theme.alpha(Theme.white, 0.7)
                        }
                        Row {
                            id: versionRow
                            visible: entry.modelData.check
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: entryButton.versionBelow ? labelRow.verticalCenter : parent.verticalCenter
                            spacing: 8
                            Text {
                                id: versionText
                                objectName: versionBelowText.visible ? "" : "drawerVersion"
                                visible: !versionBelowText.visible
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.modelData.subtitle
                                font: Kit.textStyle(Theme.label, 12, 500)
                                color: Theme.alpha(Theme.white, 0.7)
                            }
                            QelPressable {
                                id: checkButton
                                objectName: "drawerCheckUpdate"
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(48, checkLabel.implicitWidth + 16)
                                height: 26
                                radius: 8
                                inkColor: Theme.white
                                busy: drawerModel.checking
                                accessibleName: Texts.t.text("settings.check")
                                onClicked: drawerModel.checkForUpdate()
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 8
                                    color: "transparent"
                                    border.width: 1
                                    border.color: Theme.alpha(Theme.white, 0.5)
                                }
                                Text {
                                    id: checkLabel
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    visible: !drawerModel.checking
                                    text: Texts.t.text("settings.check")
                                    font: Kit.textStyle(Theme.label, 12, 700)
                                    color: Theme.white
                                }
                                QelSpinner {
                                    anchors.centerIn: parent
                                    visible: drawerModel.checking
                                    size: 12
                                    strokeWidth: 1.6
                                    color: Theme.white
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
