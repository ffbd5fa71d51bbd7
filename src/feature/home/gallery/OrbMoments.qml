import QtQuick
import Qel.Ui
import Qel.Home

// The launch orb at fixed clock values: resting, igniting at four moments
// of its jitter and flicker, and in orbit at the top and bottom of its bob.
Rectangle {
    color: Theme.background
    implicitHeight: grid.implicitHeight + 40

    Flow {
        id: grid
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16
        Repeater {
            model: [["idle", 0], ["igniting", 0.05], ["igniting", 0.13], ["igniting", 0.25], ["igniting", 0.37],
                    ["orbit", 0.75], ["orbit", 2.25]]
            Column {
                required property var modelData
                spacing: 4
                QelRocketOrb {
                    size: 170
                    phase: modelData[0]
                    time: modelData[1]
                    label: phase
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData[0] + " " + modelData[1] + " s"
                    font: Theme.caption
                    color: Theme.textMuted
                }
            }
        }
    }
}
