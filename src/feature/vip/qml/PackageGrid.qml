import QtQuick
import Qel.Ui
import Qel.Vip

// The package cards of one group: two to a row when the window has room
// for two panes (cells of a row equally wide and as tall as the taller),
// else one per line at full width.
Item {
    id: root

    property VipPageViewModel model
    property var groupId
    readonly property var packages: { root.model.packages; return root.model.packagesOfGroup(groupId) }
    readonly property int tier: { root.model.groups; return root.model.tierOfGroup(groupId) }
    readonly property bool twoColumns: Responsive.hasRoomForTwoPane
    readonly property real cellWidth: twoColumns ? (width - 12) / 2 : width

    implicitHeight: column.height + 26

    Column {
        id: column
        y: 10
        width: parent.width
        spacing: 12

        Repeater {
            model: root.twoColumns ? Math.ceil(root.packages.length / 2) : root.packages.length

            Row {
                id: row
                required property int index
                readonly property int first: root.twoColumns ? index * 2 : index
                readonly property int cells: root.twoColumns ? 2 : 1
                readonly property real cellHeight: {
                    let h = 0
                    for (let i = 0; i < cardRepeater.count; ++i) {
                        const card = cardRepeater.itemAt(i)
                        if (card)
                            h = Math.max(h, card.implicitHeight)
                    }
                    return h
                }
                spacing: 12

                Repeater {
                    id: cardRepeater
                    model: Math.min(row.cells, root.packages.length - row.first)

                    PackageCard {
                        required property int index
                        readonly property int packageIndex: row.first + index
                        objectName: "packageCard_" + packageIndex
                        width: root.cellWidth
                        height: row.cellHeight
                        item: root.packages[packageIndex]
                        tier: root.tier
                        onChosen: root.model.choosePackage(packageIndex)
                    }
                }
            }
        }
    }
}
