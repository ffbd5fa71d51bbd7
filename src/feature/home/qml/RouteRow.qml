import QtQuick
import Qel.Ui
import Qel.Home

// The line in use: its flag, its name, a second line with the group's tier
// badge and label (when both are known) and the routing mode with the
// delay, signal bars for a measured delay, and a chevron. A tap leads to
// the server list.
QelPressable {
    id: row
    property string isoCode
    property string title
    property string latencyText
    property string groupLabel
    property int tier: 0
    property int signalBars: 0
    property color signalColour: Theme.green
    // Where the ticking delay draws (see QelTickingText).
    property Item stage: null

    implicitHeight: 66
    radius: 18
    accessibleName: title + ", " + latencyText

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.surface
        border.width: 1
        border.color: Theme.alpha(Theme.indigo, 0.14)
    }

    QelFlag {
        id: flag
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        isoCode: row.isoCode
        size: 34
    }

    Column {
        anchors.left: flag.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.title
            font: Kit.textStyle(Theme.bodyStrong, 15, 700)
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Row {
            width: parent.width
            spacing: 4
            readonly property bool grouped: row.groupLabel !== "" && row.tier > 0
            QelTierBadge {
                visible: parent.grouped
                anchors.verticalCenter: parent.verticalCenter
                tier: row.tier
                size: 14
            }
            Text {
                id: groupText
                textFormat: Text.PlainText
                visible: parent.grouped
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width * 0.45)
                text: row.groupLabel + ""
                font: Kit.textStyle(Theme.label, 12, 800)
                color: Kit.tierAccent(row.tier, Theme.isDark)
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                visible: parent.grouped
                anchors.verticalCenter: parent.verticalCenter
                text: "·"
                font: Kit.textStyle(Theme.label, 12, 500)
                color: Theme.textMuted
            }
            QelTickingText {
                anchors.verticalCenter: parent.verticalCenter
                text: row.latencyText
                stage: row.stage
                font: Kit.textStyle(Theme.label, 12, 500)
                color: Theme.textMuted
            }
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        QelSignalBars {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.signalBars > 0
            lit: row.signalBars
            colour: row.signalColour
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            size: 20
            color: Theme.textMuted
        }
    }
}
