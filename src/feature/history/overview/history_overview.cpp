#include "feature/history/overview/history_overview.h"

#include "core/localization/translation_provider.h"
#include "core/node/model/node_payload_cache.h"
#include "feature/history/connection_history_store.h"
#include "feature/history/overview/history_format.h"
#include "foundation/utils/clock.h"
#include "gen/translations.h"

#include <QSet>

namespace qel {

namespace {

// What a closed card shows; the rest is formatted when a card opens.
QVariantMap recordMap(const Translations& t, const ConnectionRecord& r, const QString& name, const QString& key,
                      const QTimeZone& zone)
{
    using namespace history_format;
    return QVariantMap{
        {QStringLiteral("key"), key},
        {QStringLiteral("name"), name},
        {QStringLiteral("iso"), r.isoCode.trimmed().toUpper()},
        {QStringLiteral("tier"), tierOf(r).value_or(0)},
        {QStringLiteral("line"), lineTag(r, name).value_or(QString())},
        {QStringLiteral("auto"), r.isAuto},
        {QStringLiteral("mode"), modeTag(r).value_or(QString())},
        {QStringLiteral("duration"), duration(t, r.durationMs())},
        {QStringLiteral("up"), formatBytes(r.up)},
        {QStringLiteral("down"), formatBytes(r.down)},
        {QStringLiteral("timeRange"), timeRange(r.start, r.end, zone)},
    };
}

}  // namespace

UsagePeriod HistoryOverview::periodAt(int index)
{
    switch (index) {
    case 1:
        return UsagePeriod::week;
    case 2:
        return UsagePeriod::month;
    default:
        return UsagePeriod::today;
    }
}

HistoryOverview::HistoryOverview(ProviderContainer& container, QObject* parent)
    : Holder(parent), m_container(&container), m_texts(new TranslationProvider(this))
{
    for (HistoryRows*& rows : m_rows)
        rows = new HistoryRows(this);
    // Texts follow the language the window shows, so the page changes
    // language together with everything around it.
    connect(m_texts, &TranslationProvider::translationsChanged, this, [this] {
        m_tiles.clear();
        inputsChanged();
    });
}

void HistoryOverview::show(int period)
{
    if (period < 0 || period >= kPeriodCount)
        return;
    ++m_shown.at(period);
    build(period);
}

void HistoryOverview::hide(int period)
{
    if (period >= 0 && period < kPeriodCount && m_shown.at(period) > 0)
        --m_shown.at(period);
}

void HistoryOverview::inputsChanged()
{
    for (int p = 0; p < kPeriodCount; ++p)
        if (m_shown.at(p) > 0)
            build(p);
}

QVariantMap HistoryOverview::tileOf(const Translations& t, const ConnectionRecord& record, const QString& key,
                                    const QString& name)
{
    auto tile = m_tiles.find(key);
    if (tile == m_tiles.end() || !(tile->record == record) || tile->name != name)
        tile = m_tiles.insert(key, Tile{record, name, recordMap(t, record, name, key, m_tileZone)});
    return tile->map;
}

void HistoryOverview::build(int period)
{
    if (!m_container)
        return;
    const Translations& t = m_texts->translations();
    const AppLocale locale = m_texts->locale();
    const bool chinese = languageCode(locale) == u"zh";
    const QList<ConnectionRecord>& stored = m_container->read(connectionHistoryProvider)->state();
    const NodePayloadCache* cache = m_container->read(nodePayloadCacheProvider);
    const QDateTime now = Clock::instance().now();
    const QDate today = now.toLocalTime().date();
    // Looked up once: every record's local day and times of day use it.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone != m_tileZone) {
        m_tiles.clear();
        m_tileZone = zone;
    }
    const QDateTime from = UsagePeriodStart::start(periodAt(period), now).toUTC();

    // The times in UTC: comparing, subtracting and turning them into local
    // times of day then asks the system time zone nothing, where local
    // times would ask it again at every step, for each of the records.
    // A record is known by its times, so it keeps its row while newer ones
    // arrive; the rare records with the same times are told apart by count
    // over the whole history, so a record has one key in every period.
    QHash<QString, int> seen;
    QList<ConnectionRecord> records;
    QStringList keys;
    for (ConnectionRecord r : stored) {
        r.start = r.start.toUTC();
        r.end = r.end.toUTC();
        const QString times = QStringLiteral("%1-%2").arg(r.start.toMSecsSinceEpoch()).arg(r.end.toMSecsSinceEpoch());
        const int n = seen[times]++;
        if (r.start < from)
            continue;
        keys.append(n ? times + u'#' + QString::number(n) : times);
        records.append(std::move(r));
    }
    // Cards of records no longer in the history go.
    if (m_tiles.size() > stored.size()) {
        QSet<QString> kept;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            for (int n = 0; n < it.value(); ++n)
                kept.insert(n ? it.key() + u'#' + QString::number(n) : it.key());
        m_tiles.removeIf([&kept](const auto& tile) { return !kept.contains(tile.key()); });
    }

    UsageSummary sum;
    QList<HistoryRow> rows;
    rows.reserve(records.size());
    QVariantMap days;
    QHash<QString, int> dayCount;
    int index = 0;
    for (const auto& [day, dayRecords] : groupByDay(records, zone)) {
        // A day that comes again further down (the clock was set back)
        // is a heading of its own.
        const QString date = day.date().toString(Qt::ISODate);
        const int n = dayCount[date]++;
        const QString dayKey = n ? date + u'#' + QString::number(n) : date;
        qint64 dayMs = 0;
        for (const auto& r : dayRecords) {
            dayMs += std::max<qint64>(0, r.durationMs());
            sum.upload += r.up;
            sum.download += r.down;
            sum.durationMs += std::max<qint64>(0, r.durationMs());
            ++sum.count;
            const QString& key = keys.at(index++);
            rows.append(HistoryRow{tileOf(t, r, key, history_format::recordName(r, chinese, cache)), dayKey,
                                   {r.start, r.end, r.averageBytesPerSecond(), r.nodeId}});
        }
        days.insert(dayKey, QVariantMap{
            {QStringLiteral("label"), history_format::dayLabel(t, locale, day.date(), today)},
            {QStringLiteral("total"), t.history().dayTotal(dayRecords.size(), history_format::duration(t, dayMs))},
        });
    }
    m_rows.at(period)->setRows(rows, days, zone);
    const QVariantMap view{
        {QStringLiteral("summary"),
         QVariantMap{{QStringLiteral("uploaded"), formatBytes(sum.upload)},
                     {QStringLiteral("downloaded"), formatBytes(sum.download)},
                     {QStringLiteral("totalTime"), history_format::duration(t, sum.durationMs)},
                     {QStringLiteral("sessions"), QString::number(sum.count)}}},
        {QStringLiteral("empty"), records.isEmpty()},
    };
    if (m_views.at(period) != view) {
        m_views[period] = view;
        emit viewsChanged();
    }
}

const Provider<HistoryOverview> historyOverviewProvider(QStringLiteral("historyOverviewProvider"), [](Ref& ref) {
    auto* overview = new HistoryOverview(ref.container());
    ref.listen(connectionHistoryProvider, [overview](ConnectionHistoryStore*) { overview->inputsChanged(); });
    ref.listen(nodePayloadCacheProvider, [overview](NodePayloadCache*) { overview->inputsChanged(); });
    return overview;
});

}  // namespace qel

#include "moc_history_overview.cpp"
