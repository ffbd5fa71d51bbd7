import QtQuick
import QtQuick.Templates as T
import Qel.Ui

// A modal sheet that rises from the bottom of the window: a drag handle and
// the content on a rounded panel (at most 560 wide, 12 from the window's
// edges). Escape, a press outside it or a drag down of its handle closes
// it; whatever its buttons do, they close it first.
//   QelBottomSheet { id: sheet; Column { width: parent.width; ... } }
//   sheet.open()
T.Popup {
    id: sheet

    property var panelColor: null
    property var borderColor: null
    property real panelRadius: 30
    default property alias content: slot.data

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    width: parent ? Math.min(560, parent.width - 24) : 400
    height: column.implicitHeight
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 12 : 0

    T.Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.black, 0.54)
    }

    enter: Theme.reduceMotion ? null : rise
    exit: Theme.reduceMotion ? null : fall

    Transition {
        id: rise
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
    }
    Transition {
        id: fall
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 140; easing.type: Easing.InCubic }
    }

    background: Item {
        DropShadowBox {
            target: panel
            radius: sheet.panelRadius
            shadow: Theme.panelShadow
        }
        Rectangle {
            id: panel
            anchors.fill: parent
            radius: sheet.panelRadius
            color: sheet.panelColor !== null ? sheet.panelColor : Theme.alpha(Theme.surface, 0.96)
            border.width: 1
            border.color: sheet.borderColor !== null ? sheet.borderColor : Theme.border
        }
    }

    contentItem: Column {
        id: column
        Accessible.role: Accessible.Dialog

        Item {
            width: parent.width
            height: 24
            Rectangle {
                objectName: "sheetHandle"
                anchors.centerIn: parent
                width: 42
                height: 5
                radius: 3
                color: Theme.alpha(Theme.textMuted, 0.45)
            }
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: if (!active && translation.y > 40) sheet.close()
            }
        }
        Item {
            id: slot
            x: 22
            width: parent.width - 44
            height: childrenRect.height + 22
        }
    }
}
