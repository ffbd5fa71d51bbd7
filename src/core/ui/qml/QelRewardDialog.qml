import QtQuick
import Qt5Compat.GraphicalEffects
import Qel.Ui

// Announces a prize or an offer: an animated header with rays, confetti
// and stars, a gift that pops in and wobbles, the prize on a ticket that
// slides in, and a shining main button. The main button closes it with
// true, the secondary with false, the barrier or Escape with null; callers
// take only true as acceptance. With motion reduced it opens complete and
// still.
//   QelRewardDialog {
//       id: prize
//       title: ...; amount: ...; caption: ...; actionLabel: ...
//       onFinished: (result) => { if (result === true) vm.claim() }
//   }
//   prize.open()
QelFestiveDialog {
    id: dialog

    property string title
    property string amount
    property string caption
    property string message
    property string actionLabel
    property string secondaryLabel
    // The main button's name, for callers whose tests look for their own.
    property string actionObjectName: "rewardAction"

    // The intro's progress (0..1 over 1100 ms) and the 4 s loop's value.
    property real intro: 0
    property real loop: 0
    readonly property real giftScale: Kit.rewardGiftScale(intro)
    readonly property real giftTilt: Kit.rewardGiftTilt(intro)
    readonly property real ticketIn: Kit.rewardTicketIn(intro)

    accessibleName: title

    onAboutToShow: {
        loop = 0
        if (Theme.reduceMotion) {
            introAnimation.stop()
            intro = 1
        } else {
            intro = 0
            introAnimation.restart()
        }
    }
    onClosed: introAnimation.stop()

    NumberAnimation {
        id: introAnimation
        target: dialog
        property: "intro"
        from: 0
        to: 1
        duration: 1100
    }
    NumberAnimation {
        id: loopAnimation
        target: dialog
        property: "loop"
        from: 0
        to: 1
        duration: 4000
        loops: Animation.Infinite
        // Only while the card shows on screen (from the start at each opening).
        running: rewardCard.Motion.running
    }

    QelFestiveCard {
        id: rewardCard
        glowColor: Theme.violet

        Item {
            width: parent.width
            height: 176

            RewardHeaderPainter {
                objectName: "rewardHeader"
                width: parent.width
                height: 150
                topRadius: 23
                t: dialog.loop
            }

            QelGift {
                objectName: "rewardGift"
                width: 112
                height: 112
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                scale: dialog.giftScale
                rotation: dialog.giftTilt * 180 / Math.PI
            }
        }

        Column {
            x: 24
            width: parent.width - 48
            topPadding: 14
            bottomPadding: 18

            Text {
                objectName: "rewardTitle"
                textFormat: Text.PlainText
                width: parent.width
                text: dialog.title
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Kit.textStyle(Theme.headline, 22, 900, 0.5)
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Item { width: 1; height: 6; visible: dialog.message !== "" }
            Text {
                objectName: "rewardMessage"
                textFormat: Text.PlainText
                width: parent.width
                visible: dialog.message !== ""
                text: dialog.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                lineHeightMode: Text.FixedHeight
                lineHeight: 19.5
                font: Kit.textStyle(Theme.body, 13, 400)
                color: Theme.textMuted
            }

            Item { width: 1; height: 16 }

            Item {
                id: ticket
                objectName: "rewardTicket"
                // The prize as text: the amount itself is painted through its gradient.
                readonly property string amountText: dialog.amount
                width: parent.width
                height: ticketColumn.implicitHeight + 32
                opacity: dialog.ticketIn
                transform: Translate { y: (1 - dialog.ticketIn) * ticket.height / 4 }
                Accessible.role: Accessible.StaticText
                Accessible.name: dialog.amount + " " + dialog.caption

                TicketShape {
                    anchors.fill: parent
                    dark: Theme.isDark
                }

                Column {
                    id: ticketColumn
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 4

                    Item {
                        width: parent.width
                        height: amountText.height

                        Text {
                            id: amountText
                            objectName: "rewardAmount"
                            textFormat: Text.PlainText
                            width: parent.width
                            height: 40
                            text: dialog.amount
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            maximumLineCount: 1
                            font: Kit.textStyle(Theme.display, 34, 900)
                            visible: false
                        }
                        LinearGradient {
                            anchors.fill: amountText
                            source: amountText
                            start: Qt.point(0, height / 2)
                            end: Qt.point(width, height / 2)
                            gradient: Gradient {
                                GradientStop { position: 0; color: Theme.amber }
                                GradientStop { position: 1; color: Theme.orange }
                            }
                        }
                    }

                    Text {
                        objectName: "rewardCaption"
                        textFormat: Text.PlainText
                        width: parent.width
                        text: dialog.caption
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font: Kit.textStyle(Theme.label, 12, 700, 1.2)
                        color: Theme.textSecondary
                    }
                }
            }

            Item { width: 1; height: 22 }

            QelShineButton {
                objectName: dialog.actionObjectName
                width: parent.width
                label: dialog.actionLabel
                shine: dialog.loop
                gradient: Kit.goldGradient
                glowColor: Theme.orange
                textColor: Theme.lightTone.textPrimary
                onClicked: dialog.finish(true)
            }

            Item { width: 1; height: 4; visible: dialog.secondaryLabel !== "" }
            QelTextButton {
                objectName: "rewardSecondary"
                width: parent.width
                visible: dialog.secondaryLabel !== ""
                label: dialog.secondaryLabel
                color: Theme.textMuted
                fontSize: 14
                onClicked: dialog.finish(false)
            }
        }
    }
}
