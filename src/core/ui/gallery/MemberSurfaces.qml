import QtQuick
import Qel.Ui

// Member surfaces of the three tiers: the account card (radius 24, 1.62
// wide per high) at rest and with the sheen mid-sweep, and the drawer's
// small card (radius 16, watermark 84).
Rectangle {
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    // The premium card with its sheen halfway across.
    function showSheen() { cards.itemAt(2).sheen = 0.16 }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 360)
        spacing: 18

        Repeater {
            id: cards
            model: [1, 2, 3]
            QelMemberSurface {
                id: card
                required property int modelData
                tier: modelData
                radius: 24
                Item {
                    width: column.width
                    height: width / 1.62
                    Column {
                        x: 20
                        y: 20
                        spacing: 6
                        QelTierBadge { tier: card.modelData; size: 28; onHero: true }
                        Text {
                            text: ["Free", "VIP", "SVIP"][card.modelData - 1]
                            font: Theme.headline
                            color: Theme.white
                        }
                        Text {
                            text: "Valid until 2027-01-31"
                            font: Theme.label
                            color: Theme.alpha(Theme.white, 0.8)
                        }
                    }
                }
            }
        }

        QelMemberSurface {
            tier: 2
            radius: 16
            watermarkSize: 84
            Item {
                width: column.width
                height: 76
                Text {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Drawer card"
                    font: Theme.bodyStrong
                    color: Theme.white
                }
            }
        }
    }
}
