import QtQuick
import Qel.Ui

// Both palettes side by side, every colour role with its value, on the
// current theme's page.
Rectangle {
    id: sheet
    color: Theme.background
    implicitHeight: content.implicitHeight + 32

    readonly property var roles: ["background", "surface", "surfaceAlt", "border", "track", "inactive",
        "textPrimary", "textSecondary", "textMuted", "accent", "accentAlt", "positive", "accentText",
        "danger", "success", "warning", "positiveText", "fill"]

    function hex(c) {
        var s = c.toString()  // #rrggbb or #aarrggbb
        return s.toUpperCase()
    }

    Row {
        id: content
        x: 16
        y: 16
        spacing: 16
        Repeater {
            model: [Theme.lightTone, Theme.darkTone]
            Rectangle {
                id: panel
                required property var modelData
                width: (sheet.width - 48) / 2
                height: column.implicitHeight + 24
                radius: Theme.radiusCard
                color: modelData.background
                border.color: modelData.border

                Column {
                    id: column
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text {
                        text: panel.modelData.isDark ? "Dark palette" : "Light palette"
                        font: Theme.sectionTitle
                        color: panel.modelData.textPrimary
                    }
                    Repeater {
                        model: sheet.roles
                        Row {
                            required property string modelData
                            spacing: 8
                            Rectangle {
                                width: 28
                                height: 28
                                radius: 8
                                color: panel.modelData[modelData]
                                border.color: panel.modelData.isDark ? Theme.alpha(Theme.white, 0.3) : Theme.alpha(Theme.black, 0.15)
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    text: modelData
                                    font: Theme.label
                                    color: panel.modelData.textPrimary
                                }
                                Text {
                                    text: sheet.hex(panel.modelData[modelData])
                                    font: Theme.caption
                                    color: panel.modelData.textMuted
                                }
                            }
                        }
                    }
                    Repeater {
                        model: [["accentGradient", panel.modelData.accentGradient],
                                ["pageGradient", panel.modelData.pageGradient],
                                ["hero", panel.modelData.hero]]
                        Column {
                            required property var modelData
                            width: column.width
                            spacing: 2
                            Text {
                                text: modelData[0]
                                font: Theme.label
                                color: panel.modelData.textPrimary
                            }
                            GradientRect {
                                width: parent.width
                                height: 28
                                radius: 8
                                gradient: modelData[1]
                                borderColor: panel.modelData.border
                                borderWidth: 1
                            }
                        }
                    }
                }
            }
        }
    }
}
