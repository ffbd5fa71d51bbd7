#pragma once
// What the usage history page shows, kept for the whole run so that the
// page opens again on the rows it showed before: for each of the three
// periods (today, week, month) the totals and the records grouped by local
// day, newest first, as rows (HistoryRows) that change row by row.
// Only what a page shows is worked out: a period when a page comes to show
// it (the page opening, or its period switch), each time at the current
// time, and the periods shown again whenever the history, the language or
// the line names change. A period nobody shows keeps what it showed last
// (a page sliding it out still shows that) until it is shown again; a page
// opened again is told only what changed since. Nothing runs at midnight
// by itself.

#include "feature/history/overview/history_rows.h"
#include "feature/history/usage_period.h"
#include "foundation/providers/provider_container.h"

#include <array>

#include <QHash>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>

namespace qel {

class TranslationProvider;
class Translations;

class HistoryOverview : public Holder {
    Q_OBJECT
public:
    static constexpr int kPeriodCount = 3;
    // Today, week, month for 0, 1, 2.
    static UsagePeriod periodAt(int index);

    explicit HistoryOverview(ProviderContainer& container, QObject* parent = nullptr);

    // One map per period, in the order today, week, month: {summary:
    // {uploaded, downloaded, totalTime, sessions} (texts), empty: no record
    // in the period}; an empty map for a period never shown.
    const QVariantList& views() const { return m_views; }
    // The records of a period, newest first: each row's record is {key,
    // name, iso, tier (0 for none), line ("" for none), auto, mode
    // ("smart", "global" or ""), duration, up, down, timeRange}, its
    // details what an opened card adds (see HistoryRows), its day the key
    // of its day among the model's days ({label, total}).
    HistoryRows* rows(int period) const { return m_rows.at(period); }

    // A page shows the period from now on: it is worked out now. Every
    // show is ended by one hide (when the page shows another or goes).
    void show(int period);
    void hide(int period);

    // The history, the line names or the language changed: the periods
    // shown are worked out again.
    void inputsChanged();

signals:
    void viewsChanged();

private:
    void build(int period);
    QVariantMap tileOf(const Translations& t, const ConnectionRecord& record, const QString& key, const QString& name);

    QPointer<ProviderContainer> m_container;
    // The language the window shows.
    TranslationProvider* m_texts = nullptr;
    std::array<HistoryRows*, kPeriodCount> m_rows{};
    QVariantList m_views{QVariantMap(), QVariantMap(), QVariantMap()};
    // How many pages show each period.
    std::array<int, kPeriodCount> m_shown{};
    // Each record's closed card by its key, kept while the language and
    // the time zone stay: a period shown again formats only the records
    // that are new to it (or whose name changed with the line names).
    struct Tile {
        ConnectionRecord record;
        QString name;
        QVariantMap map;
    };
    QHash<QString, Tile> m_tiles;
    QTimeZone m_tileZone;
};

// Made on the history page's first opening and kept from then on.
extern const Provider<HistoryOverview> historyOverviewProvider;

}  // namespace qel
