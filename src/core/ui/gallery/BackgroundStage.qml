import QtQuick
import Qel.Ui

// The page background with a header on the hero band and a panel below.
QelBackground {
    Item {
        id: header
        width: parent.width
        height: 64
        QelOnHero.value: QelHeroPage.inside
        Text {
            anchors.centerIn: parent
            text: "Page title"
            font: Theme.title
            color: header.QelOnHero.value ? Theme.white : Theme.textPrimary
        }
    }
    Rectangle {
        x: 20
        y: 200
        width: parent.width - 40
        height: 220
        radius: Theme.radiusCard
        color: Theme.alpha(Theme.surface, 0.9)
        border.color: Theme.border
        Text {
            anchors.centerIn: parent
            text: "Content over the hero band"
            font: Theme.body
            color: Theme.textSecondary
        }
    }
}
