import QtQuick
import Qel.Ui
import Qel.Router
import Qel.History

// The usage history: the period switch (today, week, month) and, below it,
// the chosen period's totals and connections by day, swiped between
// periods. The period is the page's own and starts at today.
QelPageScaffold {
    id: page
    objectName: "historyPage"

    title: Texts.t.text("history.title")
    onBackRequested: Navigation.back()

    HistoryViewModel {
        id: vm
    }

    QelSegmented {
        id: periods
        objectName: "periodSwitch"
        x: 20
        y: 4
        width: parent.width - 40
        selected: vm.period
        segments: [
            { value: 0, label: Texts.t.text("history.today") },
            { value: 1, label: Texts.t.text("history.week") },
            { value: 2, label: Texts.t.text("history.month") }
        ]
        onChosen: (value) => vm.selectPeriod(value)
    }

    QelGroupPager {
        id: pager
        objectName: "periodPager"
        anchors.top: periods.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        index: vm.period
        count: 3
        pageKey: vm.period
        label: periods.segments[vm.period].label
        onPageRequested: (index) => vm.selectPeriod(index)
        page: Component {
            PeriodView {
                property var pageKey
                view: vm.views[pageKey] || ({})
                rows: vm.rows[pageKey] || null
                statGradients: vm.statGradients
            }
        }
    }
}
