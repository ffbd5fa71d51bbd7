import QtQuick
import Qel.Ui

// The back button of the sign-in screen's form view: a 42 by 42 square on
// the translucent surface.
QelPressable {
    id: root

    radius: 14
    implicitWidth: 42
    implicitHeight: 42
    accessibleName: Texts.t.text("common.back")

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.alpha(Theme.surface, 0.82)
        border.width: 1
        border.color: Theme.border
    }
    AppIcon {
        anchors.centerIn: parent
        name: "back-arrow"
        size: 18
        color: Theme.textSecondary
    }
    QelToolTip {
        text: root.accessibleName
        shown: root.hovered
    }
}
