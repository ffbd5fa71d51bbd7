#pragma once
// The usage history page: the chosen period (today when the page opens) and,
// for each of the three periods, what its view shows (HistoryOverview): the
// totals, then the records grouped by local day, newest first, the texts of
// a closed card ready to show. The rows outlive the page: opened again, it
// shows the same rows, told only of what changed meanwhile. Only the chosen
// period is worked out, when it is chosen and when the history, the
// language or the line list changes, each time at the current time.

#include "core/ui/qel_tone.h"
#include "core/ui/view_model.h"
#include "feature/history/overview/history_overview.h"

#include <QPointer>
#include <QVariantList>

namespace qel {

class HistoryViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // 0 today, 1 week, 2 month.
    Q_PROPERTY(int period READ period NOTIFY periodChanged)
    // One map per period, in the order today, week, month (see
    // HistoryOverview::views); a period not shown yet has an empty map.
    Q_PROPERTY(QVariantList views READ views NOTIFY viewsChanged)
    // The records of each period, in the same order, as rows (HistoryRows,
    // see HistoryOverview::rows); a period not shown yet has none.
    Q_PROPERTY(QObjectList rows READ rows NOTIFY rowsChanged)
    // The icon badges of the totals card: uploaded, downloaded, total time,
    // connections.
    Q_PROPERTY(QVariantList statGradients READ statGradients CONSTANT)
public:
    using ViewModel::ViewModel;
    ~HistoryViewModel() override;

    int period() const { return m_period; }
    QVariantList views() const { return m_overview ? m_overview->views() : QVariantList(); }
    QObjectList rows() const;
    HistoryRows* rowsOf(int period) const { return m_overview ? m_overview->rows(period) : nullptr; }

    static QelGradient statGradient(int index);
    static QVariantList statGradients();

    // Out-of-range positions (a swipe past either end) change nothing.
    Q_INVOKABLE void selectPeriod(int period);

    static constexpr int kPeriodCount = HistoryOverview::kPeriodCount;
    static UsagePeriod periodAt(int index) { return HistoryOverview::periodAt(index); }

signals:
    void periodChanged();
    void viewsChanged();
    void rowsChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void showFrom(HistoryOverview* overview);

    int m_period = 0;
    QPointer<HistoryOverview> m_overview;
};

}  // namespace qel
