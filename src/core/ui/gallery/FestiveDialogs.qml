import QtQuick
import Qel.Ui

// The festive kit over a page: a card with a drawn header of rays and
// stars, the gift, and a shining button (variant "festive"); or the reward
// dialog, complete and still (variants "reward", "offer", "long").
QelPageScaffold {
    id: page
    property string variant: "reward"
    title: "Rewards"

    function openDialog() {
        if (variant === "festive")
            festive.open()
        else
            reward.open()
    }

    QelFestiveDialog {
        id: festive
        accessibleName: "Upgrade"
        QelFestiveCard {
            glowColor: Theme.indigo
            Item {
                width: parent.width
                height: 120
                RewardHeaderPainter {
                    anchors.fill: parent
                    topRadius: 23
                    t: 0.3
                }
                QelGift {
                    width: 70
                    height: 70
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -20
                }
            }
            Column {
                x: 24
                width: parent.width - 48
                topPadding: 30
                bottomPadding: 20
                spacing: 12
                Text {
                    width: parent.width
                    text: "This line needs VIP"
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.headline
                    color: Theme.textPrimary
                }
                QelShineButton {
                    width: parent.width
                    label: "UPGRADE"
                    shine: 0.16
                    gradient: Theme.accentGradient
                    glowColor: Theme.violet
                    onClicked: festive.finish(true)
                }
            }
        }
    }

    QelRewardDialog {
        id: reward
        title: page.variant === "offer" ? "Free VIP for new members" : "You won!"
        amount: page.variant === "long" ? "1,000,000,000 minutes" : "30 min"
        caption: "VIP MEMBERSHIP"
        message: page.variant === "offer" ? "Claim it now: the membership starts at once and ends by itself." : ""
        actionLabel: page.variant === "offer" ? "CLAIM" : "GREAT"
        secondaryLabel: page.variant === "offer" ? "Not now" : ""
    }
}
