import QtQuick
import Qel.Ui

// The reward dialog of the free-membership offer, for one request.
QelRewardDialog {
    property var request
    actionObjectName: "freeOfferClaim"
    title: request.title
    amount: request.amount
    caption: request.caption
    actionLabel: request.actionLabel
    secondaryLabel: request.secondaryLabel
}
