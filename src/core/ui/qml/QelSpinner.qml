import QtQuick
import Qel.Ui

// An indeterminate spinner: a turning three-quarter ring, size by size. It
// stands still when motion is reduced.
Item {
    id: root
    property real size: 24
    property color color: Theme.accent
    property real strokeWidth: 2.4

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: Texts.t.text("common.loading")

    SpinnerArc {
        anchors.fill: parent
        color: root.color
        strokeWidth: root.strokeWidth
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.Motion.running
        }
    }
}
