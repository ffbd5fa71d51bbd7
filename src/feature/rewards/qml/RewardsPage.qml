import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Rewards

// Rewards: the daily check-in, the free membership and the lucky draw side
// by side, and the draws won below. Pulling the page down fetches
// everything again. A gain opens the reward dialog; a lost draw says so.
QelPageScaffold {
    id: page
    objectName: "rewardsPage"

    title: Texts.t.text("services.rewards.title")
    onBackRequested: Navigation.back()

    RewardsViewModel {
        id: vm
        onRewardDialogRequested: (request) => rewardDialog.createObject(page, { request: request }).open()
        onLostDialogRequested: (request) => lostDialog.createObject(page, { request: request }).open()
    }

    readonly property bool idle: vm.busyKey === ""

    Flickable {
        id: list
        objectName: "rewardsList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.height + 28)
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (-contentY > 64) vm.refresh()

        QelSpinner {
            objectName: "refreshSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: -list.contentY - 32
            size: 22
            visible: vm.refreshing || list.contentY < -8
        }

        Column {
            id: column
            x: 20
            y: 4
            width: list.width - 40
            spacing: 0

            // The check-in, left out while the service has it switched off.
            Item {
                width: parent.width
                height: visible ? checkInBlock.height + 14 : 0
                visible: vm.checkIn.visible === true

                Item {
                    id: checkInBlock
                    width: parent.width
                    height: vm.checkIn.loading || vm.checkIn.error !== "" ? pending.height : hero.implicitHeight

                    QelGlass {
                        id: pending
                        objectName: "checkInPending"
                        width: parent.width
                        visible: vm.checkIn.loading || vm.checkIn.error !== ""
                        Item {
                            width: parent.width
                            height: Math.max(28, note.implicitHeight)
                            QelSpinner {
                                anchors.centerIn: parent
                                size: 24
                                visible: vm.checkIn.loading
                            }
                            RewardCardNote {
                                id: note
                                objectName: "checkInError"
                                width: parent.width
                                visible: !vm.checkIn.loading
                                text: vm.checkIn.error
                            }
                        }
                    }

                    CheckInHero {
                        id: hero
                        objectName: "checkInHero"
                        width: parent.width
                        visible: !pending.visible
                        title: Texts.t.text("services.rewards.checkIn")
                        value: vm.checkIn.value
                        description: vm.checkIn.description

                        action: [
                            RewardDoneBadge {
                                objectName: "checkInDone"
                                visible: vm.checkIn.done === true
                                width: parent.width
                                label: Texts.t.text("services.rewards.checkedIn")
                                large: true
                            },
                            // While it runs: the same button, working.
                            QelPrimaryButton {
                                objectName: vm.busyKey === "checkin" ? "checkInBusy" : "rewardsCheckInButton"
                                visible: !vm.checkIn.done
                                width: parent.width
                                icon: "calendar-check"
                                label: Texts.t.text("services.rewards.checkInAction")
                                loading: vm.busyKey === "checkin"
                                enabled: page.idle
                                onClicked: vm.doCheckIn()
                            }
                        ]
                    }
                }
            }

            Row {
                id: cards
                width: parent.width
                spacing: 12
                readonly property real cardWidth: (width - spacing) / 2
                readonly property real cardHeight: Math.max(freeCard.contentHeight, lotteryCard.contentHeight)

                RewardTaskCard {
                    id: freeCard
                    objectName: "freeMemberCard"
                    width: cards.cardWidth
                    height: cards.cardHeight
                    icon: "gift"
                    title: Texts.t.text("services.rewards.freeMember")

                    body: [
                        RewardCardSpinner { visible: vm.freeMember.loading },
                        RewardCardNote {
                            objectName: "freeMemberError"
                            width: parent.width
                            visible: !vm.freeMember.loading && vm.freeMember.error !== ""
                            text: vm.freeMember.error
                        },
                        RewardCardValue {
                            objectName: "freeMember"
                            width: parent.width
                            visible: !vm.freeMember.loading && vm.freeMember.amount !== ""
                            value: vm.freeMember.amount
                            caption: Texts.t.text("services.rewards.rewardCaption")
                        }
                    ]

                    action: [
                        RewardDoneBadge {
                            objectName: "freeMemberClaimed"
                            visible: vm.freeMember.claimed === true
                            label: Texts.t.text("services.rewards.freeMemberClaimed")
                        },
                        RewardTaskAction {
                            objectName: "freeMemberClaim"
                            visible: vm.freeMember.claimed !== true
                            label: Texts.t.text("services.rewards.claim")
                            available: vm.freeMember.claimable === true
                            busy: vm.busyKey === "free"
                            idle: page.idle
                            onTriggered: vm.doClaimFree()
                        }
                    ]
                }

                RewardTaskCard {
                    id: lotteryCard
                    objectName: "lotteryCard"
                    width: cards.cardWidth
                    height: cards.cardHeight
                    icon: "casino"
                    title: vm.lottery.title

                    body: [
                        RewardCardSpinner { visible: vm.lottery.loading },
                        RewardCardNote {
                            objectName: "lotteryNote"
                            width: parent.width
                            visible: !vm.lottery.loading && (vm.lottery.error !== "" || !vm.lottery.running)
                            text: vm.lottery.error !== "" ? vm.lottery.error : Texts.t.text("services.rewards.lotteryNone")
                        },
                        Column {
                            width: parent.width
                            visible: !vm.lottery.loading && vm.lottery.running === true
                            spacing: 8
                            RewardCardValue {
                                objectName: "lotteryWinners"
                                width: parent.width
                                value: vm.lottery.winners
                                caption: vm.lottery.winnersText
                            }
                            RewardWonPill {
                                objectName: "lotteryWon"
                                visible: vm.lottery.wonText !== ""
                                text: vm.lottery.wonText
                            }
                            Text {
                                objectName: "lotteryEnds"
                                textFormat: Text.PlainText
                                width: parent.width
                                visible: vm.lottery.endsText !== ""
                                text: vm.lottery.endsText
                                wrapMode: Text.Wrap
                                font: Kit.textStyle(Theme.caption, 11, 500)
                                color: Theme.textMuted
                            }
                        }
                    ]

                    action: [
                        RewardTaskAction {
                            objectName: "lotteryDraw"
                            label: Texts.t.text("services.rewards.lotteryDraw")
                            available: vm.lottery.claimable === true
                            busy: vm.busyKey === "lottery"
                            idle: page.idle
                            onTriggered: vm.doLottery()
                        }
                    ]
                }
            }

            QelSectionTitle {
                width: parent.width
                height: implicitHeight
                title: Texts.t.text("services.rewards.records")
            }

            // The draws won.
            Item {
                width: parent.width
                height: vm.recordsLoading ? 56 : emptyNote.implicitHeight
                visible: vm.records.length === 0
                QelSpinner {
                    anchors.centerIn: parent
                    size: 24
                    visible: vm.recordsLoading
                }
                QelEmptyNote {
                    id: emptyNote
                    objectName: "recordsEmpty"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: !vm.recordsLoading
                    message: vm.recordsFailed ? Texts.t.text("services.rewards.failed")
                                              : Texts.t.text("services.rewards.noRecords")
                }
            }

            QelGlass {
                objectName: "recordsPanel"
                width: parent.width
                visible: vm.records.length > 0
                padding: 8

                Column {
                    width: parent.width

                    Repeater {
                        model: vm.records
                        Column {
                            required property var modelData
                            required property int index
                            width: parent.width
                            Rectangle {
                                visible: index > 0
                                width: parent.width
                                height: 1
                                color: Theme.border
                            }
                            QelSettingsRow {
                                objectName: "record_" + index
                                width: parent.width
                                // A record is read, not pressed.
                                enabled: false
                                Accessible.role: Accessible.ListItem
                                icon: "emoji_events"
                                title: modelData.title
                                subtitle: modelData.time
                                trailing: Text {
                                    textFormat: Text.PlainText
                                    text: modelData.amount
                                    font: Kit.textStyle(Theme.bodyStrong, 14, 800)
                                    color: Theme.positive
                                }
                            }
                        }
                    }

                    Item {
                        width: parent.width
                        height: vm.recordsLoading ? 40 : 0
                        visible: vm.recordsLoading
                        QelSpinner { anchors.centerIn: parent; size: 24 }
                    }
                    Text {
                        objectName: "recordsFailed"
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: !vm.recordsLoading && vm.recordsFailed
                        topPadding: 8
                        text: Texts.t.text("services.rewards.failed")
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font: Kit.textStyle(Theme.label, 12, 500)
                        color: Theme.textMuted
                    }
                    QelTextButton {
                        objectName: "recordsLoadMore"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: !vm.recordsLoading && vm.hasMore
                        label: Texts.t.text("services.rewards.loadMore")
                        onClicked: vm.loadMore()
                    }
                }
            }
        }
    }

    Component {
        id: rewardDialog
        QelRewardDialog {
            property var request
            actionObjectName: "rewardDialogClose"
            title: request.title
            amount: request.amount
            caption: request.caption
            message: request.message
            actionLabel: request.actionLabel
            onFinished: (result) => {
                vm.answerDialog(request.token, result)
                destroy()
            }
        }
    }
    Component {
        id: lostDialog
        QelDialog {
            property var request
            objectName: "lotteryLostDialog"
            title: request.title
            icon: "sentiment_neutral"
            iconGradient: Kit.tierGradient(2)
            message: request.message
            primaryLabel: request.actionLabel
            onFinished: (result) => {
                vm.answerDialog(request.token, result)
                destroy()
            }
        }
    }
}
