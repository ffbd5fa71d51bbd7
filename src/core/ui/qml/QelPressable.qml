import QtQuick
import Qel.Ui

// The base of every tappable part of the kit. It takes the pointer and the
// keyboard alike: Tab reaches it while it can act, Space, Enter and Return
// press it, and a ring shows keyboard focus. A press tints it (the ink, kept
// to its corner radius).
//   enabled: false  - no action: inert, skipped by Tab
//   busy: true      - working: ignores presses but keeps its look
Item {
    id: root

    property bool busy: false
    property real radius: 0
    property color inkColor: Theme.textPrimary
    property bool showInk: true
    property string accessibleName

    readonly property bool interactive: enabled && !busy
    readonly property alias pressed: area.pressed
    readonly property alias hovered: area.containsMouse

    signal clicked()

    activeFocusOnTab: interactive
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: interactive
    Accessible.onPressAction: if (root.interactive) root.clicked()

    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat && root.interactive)
            root.clicked()
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.interactive
        hoverEnabled: true
        cursorShape: root.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }

    Rectangle {
        z: 2
        anchors.fill: parent
        radius: root.radius
        color: root.inkColor
        visible: root.showInk && opacity > 0
        opacity: area.pressed ? 0.12 : area.containsMouse ? 0.05 : 0
        Behavior on opacity {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 120 }
        }
    }

    // Made when focus first comes: a long list of rows carries no rings.
    Loader {
        z: 3
        anchors.fill: parent
        active: root.activeFocus
        sourceComponent: QelFocusRing {
            cornerRadius: root.radius
        }
    }
}
