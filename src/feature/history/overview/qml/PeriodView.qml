import QtQuick
import Qel.Ui
import Qel.History

// One period: its totals, the section title and the connections grouped by
// day (newest first), or the empty note when there are none. The days and
// their connections are rows of one list, so only the cards in sight (and a
// small margin) are made.
ListView {
    id: root
    // The period's view as the view-model gives it: {summary, empty, days}.
    property var view: ({})
    property var statGradients: []

    objectName: "periodView"
    height: parent ? parent.height : 0
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: 10
    cacheBuffer: 240

    // Each day's heading, then its records: {kind: "day", day} or
    // {kind: "record", record}.
    model: {
        const rows = []
        for (const day of (root.view.days || [])) {
            rows.push({ kind: "day", day: day })
            for (const record of day.records)
                rows.push({ kind: "record", record: record })
        }
        return rows
    }

    header: Column {
        x: 20
        width: root.width - 40
        topPadding: 4
        bottomPadding: root.count > 0 ? 10 : 0
        spacing: 10

        StatsCard {
            width: parent.width
            summary: root.view.summary || ({})
            gradients: root.statGradients
        }

        QelSectionTitle {
            width: parent.width
            title: Texts.t.text("history.connectionHistory")
            trailing: AppIcon {
                name: "calendar"
                size: 18
                color: Theme.textMuted
            }
        }

        HistoryEmptyState {
            objectName: "emptyState"
            width: parent.width
            visible: root.view.empty === true
        }
    }

    footer: Item {
        width: 1
        height: 24
    }

    delegate: Loader {
        id: row
        required property var modelData
        x: 20
        width: root.width - 40
        sourceComponent: row.modelData.kind === "day" ? dayRow : recordRow

        Component {
            id: dayRow
            DayHeader {
                objectName: "day_" + row.modelData.day.key
                label: row.modelData.day.label
                total: row.modelData.day.total
            }
        }
        Component {
            id: recordRow
            RecordTile {
                record: row.modelData.record
            }
        }
    }
}
