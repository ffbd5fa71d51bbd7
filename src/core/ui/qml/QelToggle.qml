import QtQuick
import Qel.Ui

// An on/off switch that holds no state: a press says toggled(!value) and
// the caller sets value. The thumb slides and the track recolours over
// 180 ms, at once when motion is reduced.
//   QelToggle { value: vm.killSwitch; onToggled: (on) => vm.setKillSwitch(on) }
QelPressable {
    id: root

    property bool value: false

    signal toggled(bool value)

    radius: 14
    showInk: false
    implicitWidth: 48
    implicitHeight: 28
    onClicked: toggled(!value)

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: value
    Accessible.onToggleAction: if (root.interactive) root.toggled(!root.value)

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: root.value ? Theme.accent : Theme.isDark ? Theme.alpha(Theme.white, 0.12) : Theme.track
        border.width: 1
        border.color: root.value ? Theme.accentAlt : Theme.inactive
        Behavior on color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: 180 }
        }
        Behavior on border.color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: 180 }
        }
    }

    Rectangle {
        id: thumb
        objectName: "toggleThumb"
        width: 22
        height: 22
        radius: 11
        y: 3
        x: root.value ? root.width - 3 - width : 3
        color: Theme.white
        Behavior on x {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
    }
}
