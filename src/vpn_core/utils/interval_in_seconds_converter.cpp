/*
 * Converts durations between milliseconds in memory and whole seconds in JSON.
 */
#include "vpn_core/utils/interval_in_seconds_converter.h"

#include "vpn_core/utils/optional_range.h"

namespace qel {

Json IntervalInSecondsConverter::toJson(std::chrono::milliseconds duration)
{
    // 1999 ms is written as 1, which reads back as 1000 ms.
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

std::chrono::milliseconds IntervalInSecondsConverter::fromJson(const Json& json)
{
    // A number with a fraction part is refused even when whole, such as 2.0.
    if (!json.is_number_integer())
        throw FormatError(QStringLiteral("an interval in seconds must be an integer, not ") +
                          QString::fromStdString(json.dump()));
    return std::chrono::seconds(json.get<qint64>());
}

}  // namespace qel
