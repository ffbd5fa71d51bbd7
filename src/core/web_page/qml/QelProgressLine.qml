import QtQuick
import Qel.Ui

// An indeterminate progress line, 2 pixels high, in the accent colour on a
// clear track. With reduced motion a still segment shows.
Item {
    id: root

    implicitHeight: 2
    height: 2
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Texts.t.text("common.loading")

    Rectangle {
        id: bar
        width: root.width * 0.4
        height: root.height
        color: Theme.accent
        x: 0

        NumberAnimation on x {
            from: -bar.width
            to: root.width
            duration: 1200
            loops: Animation.Infinite
            running: root.Motion.running
        }
    }
}
