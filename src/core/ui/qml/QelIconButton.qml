import QtQuick
import Qel.Ui

// A 44 by 44 square icon button. On the hero band (QelOnHero.value) it turns
// white on a translucent white fill; elsewhere it takes the soft fill.
QelPressable {
    id: root

    property string icon
    property string tooltip
    readonly property bool onHero: QelOnHero.value

    implicitWidth: 44
    implicitHeight: 44
    radius: 16
    inkColor: onHero ? Theme.white : Theme.textPrimary
    accessibleName: tooltip

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.onHero ? Theme.alpha(Theme.white, 0.18) : Theme.fill
        border.width: 1
        border.color: root.onHero ? Theme.alpha(Theme.white, 0.28) : Theme.border
        Behavior on color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: 180 }
        }
        Behavior on border.color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: 180 }
        }
    }

    AppIcon {
        anchors.centerIn: parent
        name: root.icon
        size: 21
        color: root.onHero ? Theme.white : Theme.textSecondary
    }

    QelToolTip {
        text: root.tooltip
        shown: root.hovered
    }
}
