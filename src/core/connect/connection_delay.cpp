/*
 * Defines the delay and test-running holders, which start at 0 and false, and the rule that limits
 * a measured delay.
 */
#include "core/connect/connection_delay.h"

namespace qel {

const Provider<ValueHolder<qint64>> connectionDelayProvider(QStringLiteral("connectionDelayProvider"),
                                                            [](Ref&) { return new ValueHolder<qint64>(0); });
const Provider<ValueHolder<bool>> isTestingDelayProvider(QStringLiteral("isTestingDelayProvider"),
                                                         [](Ref&) { return new ValueHolder<bool>(false); });

std::optional<qint64> keptDelay(qint64 urlTestDelayMs)
{
    if (urlTestDelayMs <= 0)
        return std::nullopt;
    // The limit itself is kept: 65000 stays 65000, while 65001 becomes 6000.
    return urlTestDelayMs <= kMaxDelayMs ? urlTestDelayMs : kFailedDelayMs;
}

}  // namespace qel
