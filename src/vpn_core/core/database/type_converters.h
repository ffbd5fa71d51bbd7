#pragma once
// Conversions between program values and what the columns store.

#include "vpn_core/core/database/time_span.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace qel {

namespace sqlvalue {

// SQL NULL for binding.
QVariant null();

QVariant fromBool(bool value);
// 0 reads as false, any other value as true.
bool toBool(const QVariant& column);

// Whole seconds since the Unix epoch; the fraction of a second is dropped.
QVariant fromDateTime(const QDateTime& value);
// The stored second as a local date-time.
QDateTime toDateTime(const QVariant& column);

template <class T, class F>
QVariant fromOptional(const std::optional<T>& value, F convert)
{
    return value ? convert(*value) : null();
}

}  // namespace sqlvalue

// The update interval column keeps whole seconds, truncated toward zero.
struct DurationTypeConverter {
    static QVariant toSql(const std::optional<TimeSpan>& value);
    static std::optional<TimeSpan> fromSql(const QVariant& column);
};

}  // namespace qel
