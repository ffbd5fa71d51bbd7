import QtQuick
import Qel.Ui

// A scrolling column centred at the top, at most 440 wide, kept clear of
// the window's edges; a tap on empty space ends text entry.
Flickable {
    id: root
    default property alias content: column.data
    property real minimumContentHeight: 0
    readonly property real columnWidth: column.width

    contentWidth: width
    contentHeight: Math.max(column.implicitHeight + 48, minimumContentHeight)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    onMovementStarted: forceActiveFocus()

    QelDismissKeyboard {
        width: root.width
        height: root.contentHeight

        Column {
            id: column
            x: Math.max(16, (parent.width - width) / 2)
            y: 24
            width: Math.min(440, root.width - 32)
            spacing: 0
        }
    }
}
