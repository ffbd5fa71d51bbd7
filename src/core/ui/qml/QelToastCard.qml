import QtQuick
import Qel.Ui

// One toast: a status tile with its icon and the message, on a card that is
// as wide as its content up to 480 and wraps longer messages.
Item {
    id: card
    property string message
    property string icon: "info"
    property color statusColor: Theme.indigo
    // The room the card may take (the window's width less 16 on each side).
    property real availableWidth: 480

    readonly property real maxWidth: Math.max(0, Math.min(480, availableWidth))
    readonly property color glyphColor: Toast.glyphColor(statusColor, Theme.isDark)

    implicitWidth: Math.min(maxWidth, row.implicitWidth + 12 + 16)
    implicitHeight: Math.max(52, row.implicitHeight + 24)
    width: implicitWidth
    height: implicitHeight

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    DropShadowBox {
        target: body
        radius: 18
        shadow: ({ color: Theme.isDark ? Theme.alpha(Theme.black, 0.32) : Theme.alpha(Theme.indigo, 0.14),
                   offsetX: 0, offsetY: 10, blur: 24 })
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 18
        color: Theme.isDark ? Theme.surfaceAlt : Theme.surface
        border.width: 1
        border.color: Theme.alpha(card.statusColor, 0.28)

        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Rectangle {
                width: 30
                height: 30
                radius: 10
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.alpha(card.glyphColor, 0.14)
                AppIcon {
                    anchors.centerIn: parent
                    name: card.icon
                    size: 18
                    color: card.glyphColor
                }
            }

            Text {
                id: text
                objectName: "toastMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, card.maxWidth - 12 - 16 - 30 - 10)
                // The taller line adds its space below each line; without the
                // last line's share the text sits in the middle of the card.
                height: implicitHeight - (lineHeight - 1) * metrics.height
                text: card.message
                // Page and service texts: markup is shown, never loaded.
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Texts come cut to a readable length; the lines stay few
                // even for one of narrow characters. No elision: the box is
                // a little shorter than the lines (see height), which would
                // elide the last one.
                maximumLineCount: 6
                font: Theme.bodyStrong
                lineHeight: 1.35
                color: Theme.textPrimary
                FontMetrics {
                    id: metrics
                    font: text.font
                }
            }
        }
    }
}
