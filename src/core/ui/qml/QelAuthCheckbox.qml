import QtQuick
import Qel.Ui

// A checkbox that holds no value: a press says toggled(!value) and the
// caller sets value. A 20 by 20 box in a 30 by 30 tap target.
QelPressable {
    id: root
    property bool value: false

    signal toggled(bool value)

    radius: 6
    showInk: false
    implicitWidth: 30
    implicitHeight: 30
    onClicked: toggled(!value)

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: value
    Accessible.onToggleAction: if (root.interactive) root.toggled(!root.value)

    Rectangle {
        id: box
        width: 20
        height: 20
        radius: 6
        color: Theme.surface
        border.width: root.value ? 0 : 1.5
        border.color: Theme.border
    }
    GradientRect {
        width: 20
        height: 20
        radius: 6
        gradient: Theme.accentGradient
        opacity: root.value ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 160 }
        }
        AppIcon {
            anchors.centerIn: parent
            name: "check"
            size: 15
            color: Theme.white
        }
    }
}
