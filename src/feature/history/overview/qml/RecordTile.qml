import QtQuick
import Qel.Ui
import Qel.History

// One finished connection: flag, name, tier badge, line and tags, its
// duration, then the bytes each way and the times of day. The whole card
// is one button that opens or closes the details (exact start and end,
// average speed, node).
QelPressable {
    id: root
    // A record as the view-model gives it.
    property var record: ({})
    // What the opened card adds: {startedAt, endedAt, avgSpeed, nodeId}.
    // Read only while it is open, so closed cards format none of it.
    property var details: ({})
    property bool expanded: false
    // Off while a list lets the card go and takes it up again.
    property bool animated: true
    // The dark look's glass, shared by the page's panels (see PanelFace).
    property Gradient glass: null
    readonly property real padding: 14

    objectName: "record_" + (record.key || "")
    radius: 18
    activeFocusOnTab: enabled
    implicitHeight: detailArea.y + detailArea.height + padding
    accessibleName: (record.name || "") + ", " + (record.duration || "")
    // Read out with the card: the details while they are open.
    Accessible.description: expanded ? [Texts.t.text("history.startedAt") + " " + (root.details.startedAt || ""),
                                        Texts.t.text("history.endedAt") + " " + (root.details.endedAt || ""),
                                        Texts.t.text("history.avgSpeed") + " " + (root.details.avgSpeed || "")].join(", ")
                                     : ""
    onClicked: expanded = !expanded

    PanelFace {
        anchors.fill: parent
        radius: root.radius
        glass: root.glass
    }

    // The head, a rule 10 below it, the traffic 10 below that and the
    // details, which take no room at all while closed. Placed by anchors
    // and sums rather than nested rows and columns: a card is made for
    // every record that scrolls into sight.
    Item {
        id: head
        x: root.padding
        y: root.padding
        width: parent.width - 2 * root.padding
        height: Math.max(flagBox.height, names.implicitHeight)

        Rectangle {
            id: flagBox
            objectName: "flagBox"
            width: 30
            height: 30
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.border

            HistoryFlag {
                anchors.centerIn: parent
                width: 22
                height: 22
                iso: root.record.iso || ""
                Accessible.ignored: true
            }
        }

        // The name with its badge, and below it the line and tags.
        Item {
            id: names
            anchors.left: flagBox.right
            anchors.leftMargin: 10
            anchors.right: durationPill.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: Math.max(nameText.height, badge.visible ? badge.height : 0)
                            + (tags.visible ? 4 + tags.height : 0)
            height: implicitHeight

            Text {
                id: nameText
                objectName: "recordName"
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                text: root.record.name || ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                color: Theme.textPrimary
            }

            // The kit's painted badge itself, without the kit's
            // wrapper: one object less in every card.
            TierBadge {
                id: badge
                objectName: "tierBadge"
                anchors.left: nameText.right
                anchors.leftMargin: 6
                anchors.verticalCenter: nameText.verticalCenter
                width: 16
                height: 16
                visible: (root.record.tier || 0) > 0
                tier: Math.max(1, root.record.tier || 1)
            }

            Flow {
                id: tags
                y: Math.max(nameText.height, badge.visible ? badge.height : 0) + 4
                width: parent.width
                spacing: 6
                visible: lineText.visible || autoTag.visible || modeTag.visible

                Text {
                    id: lineText
                    objectName: "recordLine"
                    textFormat: Text.PlainText
                    visible: (root.record.line || "") !== ""
                    height: autoTag.implicitHeight
                    verticalAlignment: Text.AlignVCenter
                    text: root.record.line || ""
                    font: Theme.label
                    color: Theme.textSecondary
                }

                HistoryTag {
                    id: autoTag
                    objectName: "autoTag"
                    visible: root.record.auto === true
                    text: Texts.t.text("history.autoSelected")
                    tint: Theme.accentText
                }

                HistoryTag {
                    id: modeTag
                    objectName: "modeTag"
                    visible: (root.record.mode || "") !== ""
                    text: root.record.mode === "global" ? Texts.t.text("settings.global")
                                                         : Texts.t.text("settings.smart")
                    tint: Theme.positiveText
                }
            }
        }

        Rectangle {
            id: durationPill
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: durationText.x + durationText.implicitWidth + 8
            height: Math.max(14, durationText.implicitHeight) + 8
            radius: height / 2
            color: Theme.fill

            AppIcon {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "clock"
                size: 14
                color: Theme.textSecondary
            }

            Text {
                id: durationText
                objectName: "recordDuration"
                textFormat: Text.PlainText
                x: 26
                anchors.verticalCenter: parent.verticalCenter
                text: root.record.duration || ""
                font: Kit.textStyle(Theme.label, 12, 700)
                color: Theme.textSecondary
            }
        }
    }

    // Smoothed like the card's rounded shapes, so the rule is drawn the
    // way they are and asks a software renderer for no shader of its own.
    Rectangle {
        x: root.padding
        y: head.y + head.height + 10
        width: head.width
        height: 1
        antialiasing: true
        color: Theme.border
    }

    Item {
        id: traffic
        x: root.padding
        y: head.y + head.height + 21
        width: head.width
        height: Math.max(upIcon.height, upText.implicitHeight, downText.implicitHeight, arrow.height)

        AppIcon {
            id: upIcon
            anchors.verticalCenter: parent.verticalCenter
            name: "trending-up"
            size: 16
            color: Theme.positive
        }
        Text {
            id: upText
            objectName: "recordUp"
            textFormat: Text.PlainText
            anchors.left: upIcon.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.record.up || ""
            font: Theme.label
            color: Theme.textSecondary
            rightPadding: 8
        }
        AppIcon {
            id: downIcon
            anchors.left: upText.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            name: "trending-down"
            size: 16
            color: Theme.accent
        }
        Text {
            id: downText
            objectName: "recordDown"
            textFormat: Text.PlainText
            anchors.left: downIcon.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.record.down || ""
            font: Theme.label
            color: Theme.textSecondary
        }

        Text {
            objectName: "recordTimeRange"
            textFormat: Text.PlainText
            anchors.right: arrow.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.record.timeRange || ""
            font: Theme.label
            color: Theme.textMuted
        }

        AppIcon {
            id: arrow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            size: 20
            color: Theme.textMuted
            rotation: root.expanded ? 180 : 0
            Behavior on rotation {
                enabled: root.animated && !Theme.reduceMotion
                NumberAnimation { duration: 200 }
            }
        }
    }

    Item {
        id: detailArea
        objectName: "recordDetails"
        x: root.padding
        y: traffic.y + traffic.height
        width: head.width
        height: root.expanded && detailLoader.item ? detailLoader.item.implicitHeight : 0
        clip: true
        Behavior on height {
            enabled: root.animated && !Theme.reduceMotion
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }

        // Made when the card first opens (and kept while it closes): a
        // closed card carries no details.
        Loader {
            id: detailLoader
            width: parent.width
            active: root.expanded || detailArea.height > 0
            sourceComponent: Column {
                id: detailColumn
                spacing: 6
                topPadding: 12

                Repeater {
                    model: [
                        { key: "history.startedAt", value: root.details.startedAt, name: "detailStartedAt" },
                        { key: "history.endedAt", value: root.details.endedAt, name: "detailEndedAt" },
                        { key: "history.avgSpeed", value: root.details.avgSpeed, name: "detailAvgSpeed" },
                        { key: "history.nodeId", value: root.details.nodeId, name: "detailNodeId" }
                    ]

                    Item {
                        required property var modelData
                        objectName: modelData.name
                        width: detailColumn.width
                        height: Math.max(detailLabel.implicitHeight, detailValue.implicitHeight)
                        // A row without a value (no node id) is left out.
                        visible: (modelData.value || "") !== ""

                        Text {
                            id: detailLabel
                            textFormat: Text.PlainText
                            anchors.left: parent.left
                            text: Texts.t.text(modelData.key)
                            font: Theme.label
                            color: Theme.textMuted
                        }
                        Text {
                            id: detailValue
                            objectName: "value"
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            text: modelData.value || ""
                            font: Kit.textStyle(Theme.label, 12, 600)
                            color: Theme.textPrimary
                        }
                    }
                }
            }
        }
    }
}
