import QtQuick
import Qel.Ui
import Qel.Home

// The festive card raised when the service refused a line for this account:
// the upgrade form sells a membership for the line's tier, the invite form
// asks to invite friends for the free membership. The main button answers
// true, "Later" false, a tap outside nothing.
//   request: {invite, tier, tag, hasLine, lineCode, lineName}
QelFestiveDialog {
    id: dialog
    property var request: ({})
    readonly property bool invite: request.invite === true
    readonly property int tier: request.tier !== undefined ? request.tier : 3
    property real loop: 0

    accessibleName: card.titleText

    LinePermissionLook {
        id: look
        invite: dialog.invite
        tier: dialog.tier
        dark: Theme.isDark
    }
    LinePermissionIntro {
        id: intro
    }
    NumberAnimation {
        id: introRun
        target: intro
        property: "progress"
        from: 0
        to: 1
        duration: 1000
    }
    NumberAnimation on loop {
        from: 0
        to: 1
        duration: 4000
        loops: Animation.Infinite
        running: card.Motion.running
    }
    // The intro plays once, when the card first shows; without motion it
    // starts complete.
    onAboutToShow: {
        if (Theme.reduceMotion)
            intro.progress = 1
        else if (intro.progress === 0)
            introRun.start()
    }

    QelFestiveCard {
        id: card
        objectName: "linePermissionCard"
        glowColor: look.accent
        readonly property string titleText: Texts.t.text(dialog.invite ? "dialogs.linePermission.inviteTitle"
                                                                       : "dialogs.linePermission.upgradeTitle")

        // Header: the painting over the gradient, the hero in the middle.
        Item {
            objectName: "linePermissionBanner"
            width: parent.width
            height: 168
            clip: true
            GradientRect {
                width: parent.width
                height: parent.height + 24
                radius: 24
                gradient: look.gradient
            }
            LinePermissionArt {
                anchors.fill: parent
                topRadius: 24
                kind: dialog.invite ? LinePermissionArt.InviteHeader : LinePermissionArt.PassHeader
                loop: dialog.loop
            }
            QelTierBadge {
                visible: !dialog.invite
                anchors.centerIn: parent
                tier: dialog.tier
                size: 76
                onHero: true
                scale: intro.heroScale
            }
            QelGift {
                visible: dialog.invite
                width: 70
                height: 70
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -0.42 * parent.height / 2 + 4 * Math.sin(4 * Math.PI * dialog.loop)
                scale: intro.heroScale
            }
        }

        Item {
            width: parent.width
            height: body.implicitHeight + 44
            Column {
                id: body
                x: 22
                y: 20 + (1 - intro.contentIn) * 0.06 * implicitHeight
                width: parent.width - 44
                spacing: 14
                opacity: intro.contentIn

                Rectangle {
                    objectName: "linePermissionTag"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: tagRow.implicitWidth + 22
                    height: 26
                    radius: 13
                    color: Theme.alpha(look.accent, 0.12)
                    border.width: 1
                    border.color: Theme.alpha(look.accent, 0.35)
                    Row {
                        id: tagRow
                        anchors.centerIn: parent
                        spacing: 5
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "lock"
                            size: 12
                            color: look.accentText
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.request.tag !== undefined ? dialog.request.tag : ""
                            font: Kit.textStyle(Theme.label, 12, 800, 0.4)
                            color: look.accentText
                        }
                    }
                }

                Text {
                    objectName: "linePermissionTitle"
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: card.titleText
                    font: Kit.textStyle(Theme.headline, 21, 900, 0.3)
                    color: Theme.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    text: Texts.t.text(dialog.invite ? "dialogs.linePermission.inviteDesc"
                                                     : "dialogs.linePermission.upgradeDesc")
                    font: Kit.textStyle(Theme.body, 13, 400)
                    color: Theme.textMuted
                }

                // The locked line.
                Rectangle {
                    objectName: "lockedLine"
                    visible: dialog.request.hasLine === true
                    width: parent.width
                    height: 54
                    radius: 14
                    color: look.stripFill
                    border.width: 1
                    border.color: Theme.alpha(look.accent, 0.25)
                    QelFlag {
                        id: lineFlag
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        isoCode: dialog.request.lineCode !== undefined ? dialog.request.lineCode : ""
                        size: 30
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.left: lineFlag.right
                        anchors.leftMargin: 10
                        anchors.right: lock.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: dialog.request.lineName !== undefined ? dialog.request.lineName : ""
                        elide: Text.ElideRight
                        font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                        color: Theme.textPrimary
                    }
                    Item {
                        id: lock
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        rotation: intro.lockAngle
                        DropShadowBox {
                            target: lockFace
                            radius: 15
                            shadow: ({ color: Theme.alpha(look.accent, 0.35), offsetX: 0, offsetY: 4, blur: 10 })
                        }
                        GradientRect {
                            id: lockFace
                            anchors.fill: parent
                            radius: 15
                            gradient: look.gradient
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            name: "lock"
                            size: 16
                            color: Theme.white
                        }
                    }
                }

                // The invite form's three steps, joined by a dashed line.
                Item {
                    visible: dialog.invite
                    width: parent.width
                    height: stepRow.implicitHeight
                    LinePermissionArt {
                        width: parent.width
                        height: 28
                        kind: LinePermissionArt.StepLine
                        steps: 3
                        colour: Theme.alpha(Theme.violet, 0.4)
                    }
                    Row {
                        id: stepRow
                        width: parent.width
                        Repeater {
                            model: ["dialogs.linePermission.stepShare", "dialogs.linePermission.stepJoin",
                                    "dialogs.linePermission.stepReward"]
                            Column {
                                required property int index
                                required property string modelData
                                readonly property bool last: index === 2
                                width: stepRow.width / 3
                                spacing: 6
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 34
                                    height: 34
                                    radius: 17
                                    color: Theme.surface
                                    GradientRect {
                                        anchors.centerIn: parent
                                        width: 28
                                        height: 28
                                        radius: 14
                                        gradient: parent.parent.last ? Kit.goldGradient : Theme.accentGradient
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        anchors.centerIn: parent
                                        text: String(index + 1)
                                        font: Kit.textStyle(Theme.label, 12, 900)
                                        color: parent.parent.last ? Theme.lightTone.textPrimary : Theme.white
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    lineHeight: 1.3
                                    text: Texts.t.text(modelData)
                                    font: Kit.textStyle(Theme.label, 12, 700)
                                    color: Theme.textSecondary
                                }
                            }
                        }
                    }
                }

                // The upgrade form's three perks.
                Column {
                    visible: !dialog.invite
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: ["dialogs.linePermission.perkLines", "dialogs.linePermission.perkSpeed",
                                "dialogs.linePermission.perkDevices"]
                        Row {
                            required property string modelData
                            width: parent ? parent.width : 0
                            spacing: 10
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20
                                height: 20
                                radius: 10
                                color: Theme.alpha(look.accent, 0.15)
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: "check"
                                    size: 14
                                    color: look.accentText
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 20 - parent.spacing
                                wrapMode: Text.Wrap
                                text: Texts.t.text(modelData)
                                font: Kit.textStyle(Theme.body, 14, 600)
                                color: Theme.textSecondary
                            }
                        }
                    }
                }

                QelShineButton {
                    objectName: "linePermissionAccept"
                    width: parent.width
                    label: Texts.t.text(dialog.invite ? "dialogs.linePermission.invite"
                                                      : "dialogs.linePermission.upgrade")
                    shine: dialog.loop
                    gradient: look.gradient
                    glowColor: look.accent
                    textColor: look.primaryText
                    onClicked: dialog.finish(true)
                }
                QelTextButton {
                    objectName: "linePermissionLater"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: Texts.t.text("services.rewards.later")
                    color: Theme.textMuted
                    fontSize: 14
                    onClicked: dialog.finish(false)
                }
            }
        }
    }
}
