#pragma once
// The usage history page: the chosen period (today when the page opens) and,
// for each of the three periods, what its view shows: the totals, then the
// records grouped by local day, newest first, the texts of a closed card
// ready to show.
// Everything is worked out again when the history, the language, the line
// list or the period changes, each time at the current time; nothing runs
// at midnight by itself.

#include "core/ui/qel_tone.h"
#include "core/ui/view_model.h"
#include "feature/history/overview/history_rows.h"
#include "feature/history/usage_period.h"

#include <array>

#include <QPointer>
#include <QVariantList>

namespace qel {

class TranslationProvider;

class HistoryViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // 0 today, 1 week, 2 month.
    Q_PROPERTY(int period READ period NOTIFY periodChanged)
    // One map per period, in the order today, week, month:
    //   summary: {uploaded, downloaded, totalTime, sessions} (texts)
    //   empty: no record in the period
    Q_PROPERTY(QVariantList views READ views NOTIFY viewsChanged)
    // The records of each period, in the same order, newest first, as rows
    // (HistoryRows) that change row by row: each row's record is {key, name,
    // iso, tier (0 for none), line ("" for none), auto, mode ("smart",
    // "global" or ""), duration, up, down, timeRange}, its details what an
    // opened card adds (see HistoryRows), its day the key of its day among
    // the model's days ({label, total}).
    Q_PROPERTY(QObjectList rows READ rows CONSTANT)
    // The icon badges of the totals card: uploaded, downloaded, total time,
    // connections.
    Q_PROPERTY(QVariantList statGradients READ statGradients CONSTANT)
public:
    using ViewModel::ViewModel;

    int period() const { return m_period; }
    QVariantList views() const { return m_views; }
    QObjectList rows() const { return {m_rows.cbegin(), m_rows.cend()}; }
    HistoryRows* rowsOf(int period) const { return m_rows.at(period); }

    static QelGradient statGradient(int index);
    static QVariantList statGradients();

    // Out-of-range positions (a swipe past either end) change nothing.
    Q_INVOKABLE void selectPeriod(int period);

    static constexpr int kPeriodCount = 3;
    static UsagePeriod periodAt(int index);

signals:
    void periodChanged();
    void viewsChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void rebuild();

    int m_period = 0;
    QVariantList m_views;
    std::array<HistoryRows*, 3> m_rows{new HistoryRows(this), new HistoryRows(this), new HistoryRows(this)};
    // While the watches are set up: their first reports build nothing.
    bool m_binding = false;
    // The language the window shows.
    QPointer<TranslationProvider> m_texts;
};

}  // namespace qel
