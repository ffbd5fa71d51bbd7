import QtQuick
import Qel.Ui
import Qel.Rewards

// The free-membership offer of a page: start() asks the service and, when
// the membership may still be claimed, shows the reward dialog with
// "Claim" and "Later".
Item {
    id: root
    function start() { model.start() }

    FreeMemberOfferModel {
        id: model
        onOfferRequested: (request) => offerDialog.createObject(root, { request: request }).open()
    }

    Component {
        id: offerDialog
        QelRewardDialog {
            property var request
            actionObjectName: "freeOfferClaim"
            title: request.title
            amount: request.amount
            caption: request.caption
            actionLabel: request.actionLabel
            secondaryLabel: request.secondaryLabel
            onFinished: (result) => {
                model.answer(request.token, result)
                destroy()
            }
        }
    }
}
