/*
 * Converts booleans, times and durations to the integers the columns hold, and back, with an empty
 * QVariant as NULL. Anything below a second is lost on the way: a span of 1999 ms is stored as 1
 * and read back as 1000 ms.
 */
#include "vpn_core/core/database/type_converters.h"

namespace qel {

namespace sqlvalue {

QVariant null() { return QVariant(); }

QVariant fromBool(bool value) { return QVariant(qint64(value ? 1 : 0)); }

bool toBool(const QVariant& column) { return column.toLongLong() != 0; }

QVariant fromDateTime(const QDateTime& value)
{
    // An invalid date-time has no meaningful millisecond count, so it becomes NULL instead of an
    // arbitrary number.
    if (!value.isValid())
        return null();
    // Integer division truncates toward zero, also before 1970.
    return QVariant(qint64(value.toMSecsSinceEpoch() / 1000));
}

QDateTime toDateTime(const QVariant& column) { return QDateTime::fromSecsSinceEpoch(column.toLongLong()); }

}  // namespace sqlvalue

QVariant DurationTypeConverter::toSql(const std::optional<TimeSpan>& value)
{
    return value ? QVariant(value->wholeSeconds()) : sqlvalue::null();
}

std::optional<TimeSpan> DurationTypeConverter::fromSql(const QVariant& column)
{
    if (column.isNull())
        return std::nullopt;
    return TimeSpan::fromSeconds(column.toLongLong());
}

}  // namespace qel
