/*
 * Reads the loosely typed times and flags the service sends. A time is tried as a number first and
 * as text afterwards.
 */
#include "core/notices/service_values.h"

namespace qel {

namespace {
constexpr qint64 kMillisecondsFrom = 1'000'000'000'000;
}

std::optional<QDateTime> serviceTime(const api::Json* value)
{
    const qint64 number = api::integer(value);
    if (number > 0) {
        // 1700000000 is below the limit and becomes 1700000000000 ms; a value already that large
        // is used unchanged.
        const qint64 ms = number < kMillisecondsFrom ? number * 1000 : number;
        return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    }
    const QDateTime parsed = QDateTime::fromString(api::string(value), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

std::optional<QDateTime> serviceTime(const api::Json& value)
{
    return serviceTime(&value);
}

bool serviceFlag(const api::Json* value)
{
    return (value && value->is_boolean() && value->get<bool>()) || api::integer(value) == 1;
}

}  // namespace qel
