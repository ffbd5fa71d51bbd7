import QtQuick
import Qel.Ui

// Four bars rising left to right; the first `lit` of them in `colour`, the
// rest in the track colour.
Row {
    id: bars
    property int lit: 0
    property color colour: Theme.green

    spacing: 2
    Accessible.ignored: true

    Repeater {
        model: 4
        Rectangle {
            required property int index
            anchors.bottom: parent.bottom
            width: 3.5
            height: 5 + 3 * index
            radius: 2
            color: index < bars.lit ? bars.colour : Theme.track
        }
    }
}
