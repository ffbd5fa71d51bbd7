import QtQuick
import Qel.Ui

// Every text style with Latin and CJK samples, then the radii.
Rectangle {
    id: sheet
    color: Theme.background
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16
        y: 16
        width: sheet.width - 32
        spacing: 14

        Repeater {
            model: [["display", Theme.display], ["headline", Theme.headline], ["title", Theme.title],
                    ["sectionTitle", Theme.sectionTitle], ["bodyStrong", Theme.bodyStrong],
                    ["body", Theme.body], ["label", Theme.label], ["caption", Theme.caption]]
            Column {
                required property var modelData
                width: content.width
                spacing: 2
                Text {
                    text: modelData[0] + "  " + modelData[1].pixelSize + " px, weight " + modelData[1].weight
                    font: Theme.caption
                    color: Theme.textMuted
                }
                Text {
                    width: parent.width
                    text: "Connect in one tap 快速连接 高速接続 빠른 연결"
                    font: modelData[1]
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                }
            }
        }

        Text {
            text: "Radii"
            font: Theme.sectionTitle
            color: Theme.textPrimary
        }
        Flow {
            width: content.width
            spacing: 12
            Repeater {
                model: [["small", Theme.radiusSmall], ["tile", Theme.radiusTile], ["button", Theme.radiusButton],
                        ["card", Theme.radiusCard], ["dialog", Theme.radiusDialog], ["pill", Theme.radiusPill]]
                Rectangle {
                    required property var modelData
                    width: 96
                    height: 56
                    radius: Math.min(modelData[1], height / 2)
                    color: Theme.surface
                    border.color: Theme.border
                    Text {
                        anchors.centerIn: parent
                        text: parent.modelData[0] + " " + parent.modelData[1]
                        font: Theme.label
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }
}
