/*
 * Scales a byte rate for display: 1536 gives "KB/s" with "1.5", and 2097152 gives "MB/s" with
 * "2.0".
 */
#include "core/traffic/traffic_stats.h"

#include <cmath>

namespace qel {

QPair<QString, QString> formatSpeed(double bytesPerSecond)
{
    const double k = bytesPerSecond / 1024;
    // NaN fails every comparison, so it needs its own test to land in this branch.
    if (std::isnan(k) || k >= 1024)
        return {QStringLiteral("MB/s"), QString::number(k / 1024, 'f', 1)};
    return {QStringLiteral("KB/s"), QString::number(k, 'f', 1)};
}

}  // namespace qel
