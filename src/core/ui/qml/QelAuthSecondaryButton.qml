import QtQuick
import Qel.Ui

// The outlined button of the sign-in screens and dialogs: 54 high on the
// surface with a hairline border, with the kit's one look for working and
// unavailable (QelActionButton); its spinner and icon are indigo.
QelActionButton {
    id: root

    radius: 18

    implicitWidth: content.implicitWidth + 48
    implicitHeight: 54

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.surface
        border.width: 1.5
        border.color: Theme.border
    }

    QelIconLabel {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        busy: root.loading
        spinnerColor: Theme.indigo
        icon: root.icon
        iconSize: 20
        iconColor: Theme.indigo
        text: root.shownText
        font: Kit.textStyle(Theme.bodyStrong, 16, 800)
        color: Theme.textPrimary
    }
}
