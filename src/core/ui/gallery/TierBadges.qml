import QtQuick
import Qel.Ui

// Tier badges 0 to 5 at every size in use, in their gradients and white on
// a coloured surface.
Rectangle {
    color: Theme.background
    implicitHeight: column.implicitHeight + 40
    readonly property var sizes: [16, 20, 24, 40, 76]

    Column {
        id: column
        x: 20
        y: 20
        spacing: 14

        Repeater {
            model: [false, true]
            Column {
                id: block
                required property bool modelData
                spacing: 8
                Text {
                    text: block.modelData ? "on a coloured surface (onHero)" : "in the tier's gradient"
                    font: Theme.caption
                    color: Theme.textMuted
                }
                Rectangle {
                    width: grid.width + 24
                    height: grid.height + 24
                    radius: 18
                    color: block.modelData ? "transparent" : Theme.surface
                    border.color: Theme.border
                    GradientRect {
                        anchors.fill: parent
                        radius: 18
                        visible: block.modelData
                        gradient: Theme.accentGradient
                    }
                    Grid {
                        id: grid
                        x: 12
                        y: 12
                        columns: 5
                        columnSpacing: 14
                        rowSpacing: 10
                        verticalItemAlignment: Grid.AlignVCenter
                        horizontalItemAlignment: Grid.AlignHCenter
                        Repeater {
                            model: 6 * 5
                            QelTierBadge {
                                required property int index
                                tier: Math.floor(index / 5)
                                size: [16, 20, 24, 40, 76][index % 5]
                                onHero: block.modelData
                            }
                        }
                    }
                }
            }
        }
        Text {
            text: "rows: tiers 0 to 5; columns: 16, 20, 24, 40 and 76 px"
            font: Theme.caption
            color: Theme.textMuted
        }
    }
}
