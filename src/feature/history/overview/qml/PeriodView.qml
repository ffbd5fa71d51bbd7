import QtQuick
import Qel.Ui
import Qel.History

// One period: its totals, the section title and the connections, each day
// headed by its label and totals (newest first), or the empty note when
// there are none. Only the cards in sight (and a small margin) exist; a
// card scrolled away is kept for the next one that comes into sight.
ListView {
    id: root
    // The period's view as the view-model gives it: {summary, empty}.
    property var view: ({})
    // The period's records (HistoryRows): rows {record, day} and the days.
    property var rows: null
    property var statGradients: []
    // The glass of the dark look, one for the totals and every card.
    readonly property Gradient glass: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.glass.firstColor }
        GradientStop { position: 1; color: Theme.glass.lastColor }
    }

    objectName: "periodView"
    height: parent ? parent.height : 0
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: 10
    // About one closed card and its spacing (with a second line of tags)
    // kept ready below the sight: a record arriving at the top pushes the
    // card at the bottom edge into this margin instead of out of the list,
    // which would make it anew (and close it when open). A wider margin
    // only makes cards that nobody sees when the page opens.
    cacheBuffer: 132
    reuseItems: true
    model: root.rows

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
            glass: root.glass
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

        // Made only for a period without connections: a hidden glass panel
        // would still have the page take a picture of its background.
        Loader {
            width: parent.width
            active: root.view.empty === true
            visible: active
            sourceComponent: HistoryEmptyState {
                objectName: "emptyState"
            }
        }
    }

    footer: Item {
        width: 1
        height: 24
    }

    // The heading sits right above its day's first card, with the list's
    // spacing between them. The list hands a heading it takes up again its
    // new day only as the context's `section` (a required property keeps
    // the first day), so the day is read from there.
    section.property: "day"
    section.delegate: Item {
        id: dayRow
        readonly property string key: section
        readonly property var day: root.rows ? root.rows.days[dayRow.key] || ({}) : ({})
        width: root.width
        height: heading.implicitHeight + root.spacing

        DayHeader {
            id: heading
            objectName: "day_" + dayRow.key
            x: 20
            width: parent.width - 40
            label: dayRow.day.label || ""
            total: dayRow.day.total || ""
        }
    }

    delegate: RecordTile {
        id: tile
        required record
        required property var model
        // Asked of the rows only while the card is open.
        details: tile.expanded ? tile.model.details : ({})
        glass: root.glass
        x: 20
        width: root.width - 40
        // A card taken up for another connection starts closed, without motion.
        ListView.onPooled: {
            animated = false
            expanded = false
        }
        ListView.onReused: animated = true
    }
}
