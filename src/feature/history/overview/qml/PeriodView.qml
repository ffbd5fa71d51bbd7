import QtQuick
import Qel.Ui
import Qel.History

// One period: its totals, the section title and the connections grouped by
// day (newest first), or the empty note when there are none.
Flickable {
    id: root
    // The period's view as the view-model gives it: {summary, empty, days}.
    property var view: ({})
    property var statGradients: []

    objectName: "periodView"
    height: parent ? parent.height : 0
    contentWidth: width
    contentHeight: column.height + 28
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    Column {
        id: column
        x: 20
        y: 4
        width: root.width - 40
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

        Repeater {
            model: root.view.days || []

            Column {
                id: day
                required property var modelData
                objectName: "day_" + modelData.key
                width: column.width
                spacing: 10

                DayHeader {
                    width: parent.width
                    label: day.modelData.label
                    total: day.modelData.total
                }

                Repeater {
                    model: day.modelData.records

                    RecordTile {
                        required property var modelData
                        width: day.width
                        record: modelData
                    }
                }
            }
        }
    }
}
