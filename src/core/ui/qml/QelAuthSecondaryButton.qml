import QtQuick
import Qel.Ui

// The outlined button of the sign-in screens and dialogs: 54 high on the
// surface with a hairline border. Without an action (enabled: false) it is
// inert; while loading an indigo spinner and the loading label replace the
// icon and label, and presses are ignored.
QelPressable {
    id: root

    property string label
    property string icon
    property bool loading: false
    property string loadingLabel
    readonly property string shownText: loading && loadingLabel !== "" ? loadingLabel : label

    busy: loading
    radius: 18
    accessibleName: shownText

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
