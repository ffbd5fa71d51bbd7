#pragma once
// The texts the usage history shows for its records: durations, day labels,
// times of day, the name that heads a record and the tags under it. Kept
// apart from the view-model so each rule can be checked with any language.

#include "core/localization/app_locale.h"
#include "feature/history/connection_record.h"

#include <QDate>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qel {

class NodePayloadCache;
class Translations;

namespace history_format {

// "3 h 5 min" from one hour on, "42 min" from one minute on, else "17 s";
// whole units, a negative duration counts as none.
QString duration(const Translations& t, qint64 durationMs);

// "Today", "Yesterday", else the day as the language's medium date
// (year, abbreviated month, day).
QString dayLabel(const Translations& t, AppLocale locale, const QDate& day, const QDate& today);
QString mediumDate(AppLocale locale, const QDate& day);

// The times below are shown in zone, the system's time zone unless given:
// a list passes the one it looked up, so the zone is read once, not once
// per record.
// "yyyy-MM-dd HH:mm" in local time.
QString dateTime(const QDateTime& time, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "yyyy-MM-dd HH:mm:ss" in local time.
QString dateTimeWithSeconds(const QDateTime& time, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "HH:mm–HH:mm": the start and end times of day.
QString timeRange(const QDateTime& start, const QDateTime& end, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The name heading a record: in Chinese the country name the line list
// gives for its ISO code (else its Chinese name); in any other language its
// English name, else its Chinese name; "—" when that is blank.
QString recordName(const ConnectionRecord& record, bool chinese, const NodePayloadCache* cache);

// The line shown under the name: none when empty or equal to the name.
std::optional<QString> lineTag(const ConnectionRecord& record, const QString& name);

// "smart" or "global" when the record was made in one of the two modes.
std::optional<QString> modeTag(const ConnectionRecord& record);

// The tier badge of the record's line group: none at 0 or below.
std::optional<int> tierOf(const ConnectionRecord& record);

// "12.5 KB/s": the average speed over the whole seconds of the connection.
QString averageSpeed(const ConnectionRecord& record);
QString averageSpeed(double bytesPerSecond);

}  // namespace history_format

}  // namespace qel
