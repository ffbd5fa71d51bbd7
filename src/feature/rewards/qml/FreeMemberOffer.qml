import QtQuick
import Qel.Ui
import Qel.Rewards

// The free-membership offer of a page: start() asks the service and, when
// the membership may still be claimed, shows the reward dialog with
// "Claim" and "Later".
Item {
    id: root
    function start() { model.start() }

    // The dialog draws with effects that nothing else on the pages holding
    // the offer needs: its file is loaded on the first offer, not with them.
    property Component offerDialog: null

    FreeMemberOfferModel {
        id: model
        onOfferRequested: (request) => {
            if (!root.offerDialog)
                root.offerDialog = Qt.createComponent("FreeMemberOfferDialog.qml")
            const dialog = root.offerDialog.createObject(root, { request: request })
            dialog.finished.connect((result) => {
                model.answer(request.token, result)
                dialog.destroy()
            })
            dialog.open()
        }
    }
}
