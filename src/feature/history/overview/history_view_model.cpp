#include "feature/history/overview/history_view_model.h"

#include "core/localization/translation_provider.h"
#include "core/node/model/node_payload_cache.h"
#include "feature/history/connection_history_store.h"
#include "feature/history/overview/history_format.h"
#include "foundation/utils/clock.h"
#include "gen/translations.h"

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

QelGradient HistoryViewModel::statGradient(int index)
{
    switch (index) {
    case 0:
        return QelGradient::diagonal({{0, argb(0xFF23D6C8)}, {1, argb(0xFF18C37E)}});
    case 1:
        return QelGradients::accent();
    case 2:
        return QelGradient::diagonal({{0, argb(0xFF4338CA)}, {0.5, argb(0xFF6B21A8)}, {1, argb(0xFF9D174D)}});
    default:
        return QelGradient::diagonal({{0, argb(0xFFFBBF24)}, {1, argb(0xFFF97316)}});
    }
}

QVariantList HistoryViewModel::statGradients()
{
    QVariantList list;
    for (int i = 0; i < 4; ++i)
        list << QVariant::fromValue(statGradient(i));
    return list;
}

UsagePeriod HistoryViewModel::periodAt(int index)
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

void HistoryViewModel::selectPeriod(int period)
{
    if (period < 0 || period >= kPeriodCount || period == m_period)
        return;
    m_period = period;
    emit periodChanged();
    rebuild();
}

void HistoryViewModel::bind(ProviderContainer&)
{
    // Texts follow the language the window shows, so the page changes
    // language together with everything around it.
    m_texts = new TranslationProvider(this);
    connect(m_texts, &TranslationProvider::translationsChanged, this, &HistoryViewModel::rebuild);
    // Each watch reports its holder at once: the page is built once, after both.
    m_binding = true;
    watch(connectionHistoryProvider, [this](ConnectionHistoryStore*) { rebuild(); });
    watch(nodePayloadCacheProvider, [this](NodePayloadCache*) { rebuild(); });
    m_binding = false;
    rebuild();
}

void HistoryViewModel::rebuild()
{
    if (!m_texts || !container() || m_binding)
        return;
    const Translations& t = m_texts->translations();
    const AppLocale locale = m_texts->locale();
    const bool chinese = languageCode(locale) == u"zh";
    // The times in UTC: comparing, subtracting and turning them into local
    // times of day then asks the system time zone nothing, where local
    // times would ask it again at every step, for each of the records.
    QList<ConnectionRecord> all = read(connectionHistoryProvider)->state();
    for (ConnectionRecord& r : all) {
        r.start = r.start.toUTC();
        r.end = r.end.toUTC();
    }
    const NodePayloadCache* cache = read(nodePayloadCacheProvider);
    const QDateTime now = Clock::instance().now();
    const QDate today = now.toLocalTime().date();
    // Looked up once: every record's local day and times of day use it.
    const QTimeZone zone = QTimeZone::systemTimeZone();

    // A record is known by its times, so it keeps its row while newer ones
    // arrive; the rare records with the same times are told apart by count.
    QHash<QString, int> seen;
    QStringList keys;
    keys.reserve(all.size());
    for (const ConnectionRecord& r : all) {
        const QString times = QStringLiteral("%1-%2").arg(r.start.toMSecsSinceEpoch()).arg(r.end.toMSecsSinceEpoch());
        const int n = seen[times]++;
        keys.append(n ? times + u'#' + QString::number(n) : times);
    }
    // Each record's tile, made once for the three periods.
    QHash<QString, QVariantMap> tiles;

    QVariantList views;
    for (int p = 0; p < kPeriodCount; ++p) {
        UsageSummary sum;
        QList<HistoryRow> rows;
        QVariantMap days;
        QHash<QString, int> dayCount;
        const QDateTime from = UsagePeriodStart::start(periodAt(p), now).toUTC();
        QList<ConnectionRecord> records;
        QStringList recordKeys;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).start < from)
                continue;
            records.append(all.at(i));
            recordKeys.append(keys.at(i));
        }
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
                const QString& key = recordKeys.at(index++);
                auto tile = tiles.find(key);
                if (tile == tiles.end())
                    tile = tiles.insert(key, recordMap(t, r, history_format::recordName(r, chinese, cache), key, zone));
                rows.append(HistoryRow{*tile, dayKey, {r.start, r.end, r.averageBytesPerSecond(), r.nodeId}});
            }
            days.insert(dayKey, QVariantMap{
                {QStringLiteral("label"), history_format::dayLabel(t, locale, day.date(), today)},
                {QStringLiteral("total"), t.history().dayTotal(dayRecords.size(), history_format::duration(t, dayMs))},
            });
        }
        m_rows.at(p)->setRows(rows, days, zone);
        views << QVariantMap{
            {QStringLiteral("summary"),
             QVariantMap{{QStringLiteral("uploaded"), formatBytes(sum.upload)},
                         {QStringLiteral("downloaded"), formatBytes(sum.download)},
                         {QStringLiteral("totalTime"), history_format::duration(t, sum.durationMs)},
                         {QStringLiteral("sessions"), QString::number(sum.count)}}},
            {QStringLiteral("empty"), records.isEmpty()},
        };
    }
    assign(m_views, views, &HistoryViewModel::viewsChanged);
}

}  // namespace qel

#include "moc_history_view_model.cpp"
