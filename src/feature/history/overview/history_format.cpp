/*
 * Builds the texts of the history page from a record's raw values, keeping no state between calls.
 * A missing name or date becomes a dash, while a tag with nothing to show is nullopt, so the
 * caller decides what stands in its place. The name has to be chosen first, because the line tag
 * is dropped when it would only repeat that name.
 */
#include "feature/history/overview/history_format.h"

#include "core/node/model/node_payload_cache.h"
#include "core/traffic/traffic_stats.h"
#include "core/ui/tier.h"
#include "gen/translations.h"

#include <QLocale>

namespace qel::history_format {

namespace {

const QString kNoName = QStringLiteral("—");

// The year, abbreviated month and day in each language's own order.
QString mediumDatePattern(AppLocale locale)
{
    switch (locale) {
    case AppLocale::en:
        return QStringLiteral("MMM d, yyyy");
    case AppLocale::de:
        return QStringLiteral("d. MMM yyyy");
    case AppLocale::es:
    case AppLocale::fr:
        return QStringLiteral("d MMM yyyy");
    case AppLocale::ja:
    case AppLocale::zh:
    case AppLocale::zhTw:
        return QStringLiteral("yyyy年M月d日");
    case AppLocale::ko:
        return QStringLiteral("yyyy년 M월 d일");
    }
    // A locale value without a case above gets the English order.
    return QStringLiteral("MMM d, yyyy");
}

// A time zone object keeps the zone's rules it read once; converting to
// local time instead asks the C library, which looks at the zone file
// again on every call.
QDateTime inZone(const QDateTime& time, const QTimeZone& zone)
{
    // A default-constructed zone is invalid, so it ends up here as local time.
    return zone.isValid() ? time.toTimeZone(zone) : time.toLocalTime();
}

}  // namespace

QString duration(const Translations& t, qint64 durationMs)
{
    // Each unit is cut down, never rounded up: 3,900,000 ms is 3900 s, then 65 min, shown as 1 h 5
    // min. At 59,999 ms the text is still 59 seconds.
    const qint64 seconds = std::max<qint64>(0, durationMs) / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    if (hours >= 1)
        return t.history().durationHm(hours, minutes % 60);
    if (minutes >= 1)
        return t.history().durationM(minutes);
    return t.history().durationS(seconds);
}

QString mediumDate(AppLocale locale, const QDate& day)
{
    // The pattern fixes only the order; the month's short name comes from the QLocale of the same
    // language.
    return QLocale(languageTag(locale)).toString(day, mediumDatePattern(locale));
}

QString dayLabel(const Translations& t, AppLocale locale, const QDate& day, const QDate& today)
{
    if (day == today)
        return t.history().today();
    // Calendar days are compared, not 24-hour spans, so a record from 23:59 is yesterday's two
    // minutes later.
    if (day == today.addDays(-1))
        return t.history().yesterday();
    return mediumDate(locale, day);
}

QString dateTime(const QDateTime& time, const QTimeZone& zone)
{
    if (!time.isValid())
        return kNoName;
    return inZone(time, zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString dateTimeWithSeconds(const QDateTime& time, const QTimeZone& zone)
{
    if (!time.isValid())
        return kNoName;
    return inZone(time, zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString timeRange(const QDateTime& start, const QDateTime& end, const QTimeZone& zone)
{
    // An invalid time leaves its side of the dash blank, so the other side still shows.
    const auto timeOfDay = [&zone](const QDateTime& time) {
        return time.isValid() ? inZone(time, zone).toString(QStringLiteral("HH:mm")) : QString();
    };
    return timeOfDay(start) + u'–' + timeOfDay(end);
}

QString recordName(const ConnectionRecord& record, bool chinese, const NodePayloadCache* cache)
{
    QString name;
    if (chinese) {
        // The record's own name is used only when there is no cache or the cache has no name for
        // the code.
        const auto known = cache ? cache->countryName(record.isoCode) : std::nullopt;
        name = known.value_or(record.countryName);
    } else {
        name = record.englishName.isEmpty() ? record.countryName : record.englishName;
    }
    // Trimming serves the blank test only; the name is returned with its spaces.
    return name.trimmed().isEmpty() ? kNoName : name;
}

std::optional<QString> lineTag(const ConnectionRecord& record, const QString& name)
{
    if (record.lineName.isEmpty() || record.lineName == name)
        return std::nullopt;
    return record.lineName;
}

std::optional<QString> modeTag(const ConnectionRecord& record)
{
    // The match is exact and case-sensitive; any other stored mode gives no tag.
    if (record.mode == u"smart" || record.mode == u"global")
        return record.mode;
    return std::nullopt;
}

std::optional<int> tierOf(const ConnectionRecord& record)
{
    if (record.group <= 0)
        return std::nullopt;
    // The group is 64-bit and read from stored text, so it is capped before the cast:
    // 5,000,000,000 would not fit an int and becomes 1,000,000.
    return tierOfLevel(int(std::min<qint64>(record.group, 1'000'000)));
}

QString averageSpeed(const ConnectionRecord& record) { return averageSpeed(record.averageBytesPerSecond()); }

QString averageSpeed(double bytesPerSecond)
{
    // formatSpeed gives the unit first, but the text puts the value first.
    const auto [unit, value] = formatSpeed(bytesPerSecond);
    return value + u' ' + unit;
}

}  // namespace qel::history_format
