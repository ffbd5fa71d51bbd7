/*
 * Prints a millisecond count as seconds, with three decimals only when it is not a whole number of
 * seconds.
 */
#include "vpn_core/core/database/time_span.h"

namespace qel {

QString TimeSpan::toString() const
{
    const qint64 fraction = ms % 1000;
    if (fraction == 0)
        return QString::number(ms / 1000) + u's';
    // The sign is handled apart because -500 / 1000 is 0 and would lose it; -500 prints as
    // "-0.500s".
    const QString sign = ms < 0 ? QStringLiteral("-") : QString();
    const qint64 a = ms < 0 ? -ms : ms;
    return sign + QStringLiteral("%1.%2s").arg(a / 1000).arg(a % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace qel
