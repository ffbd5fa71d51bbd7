import QtQuick
import Qel.Ui

// The daily check-in: the title beside a calendar tile, "+" and the amount
// when there is one, the description and the action at the bottom.
Item {
    id: root
    property string title
    property int value: 0
    property string description
    property alias action: actionSlot.data

    implicitHeight: panel.implicitHeight

    // The soft purple disc behind the top-right corner.
    Rectangle {
        // Kept within the page's margin, which clips what goes further.
        x: root.width - width + 16
        y: -4
        width: 110
        height: 110
        radius: 55
        color: Theme.alpha(Theme.violet, Theme.isDark ? 0.22 : 0.14)
    }

    DropShadowBox {
        target: panel
        shadow: Theme.glow(Theme.accent)
        radius: 18
    }

    QelGlass {
        id: panel
        width: parent.width
        padding: 18
        Accessible.name: root.title

        Column {
            width: parent.width
            spacing: 12

            Row {
                spacing: 12
                GradientRect {
                    width: 40
                    height: 40
                    radius: 12
                    gradient: Theme.accentGradient
                    AppIcon {
                        anchors.centerIn: parent
                        name: "calendar-check"
                        size: 22
                        color: Theme.white
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    font: Kit.textStyle(Theme.title, 18, 900)
                    color: Theme.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Text {
                objectName: "checkInValue"
                textFormat: Text.PlainText
                visible: root.value > 0
                text: "+" + root.value
                font: Kit.textStyle(Theme.display, 44, 900)
                color: Theme.accentText
            }

            Text {
                objectName: "checkInDescription"
                textFormat: Text.PlainText
                width: parent.width
                text: root.description
                wrapMode: Text.Wrap
                font: Kit.textStyle(Theme.body, 14, 400)
                color: Theme.textSecondary
            }

            Item {
                id: actionSlot
                width: parent.width
                height: 48
            }
        }
    }
}
