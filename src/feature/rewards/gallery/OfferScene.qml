import QtQuick
import Qel.Ui
import Qel.Rewards

// The free-membership offer over a plain page, as home shows it.
QelPageScaffold {
    title: "QEL"
    function startOffer() { offer.start() }
    FreeMemberOffer { id: offer }
}
