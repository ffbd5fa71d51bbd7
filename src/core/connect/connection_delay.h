#pragma once
// The delay of the node in use (6000 for a failed test or a delay above
// 65,000 ms, 0 for none) and whether a delay test runs.

#include "foundation/providers/provider_container.h"

namespace qel {

inline constexpr qint64 kFailedDelayMs = 6000;
inline constexpr qint64 kMaxDelayMs = 65000;

extern const Provider<ValueHolder<qint64>> connectionDelayProvider;
extern const Provider<ValueHolder<bool>> isTestingDelayProvider;

// A url-test delay as the delay holder keeps it: nothing for 0 or less,
// 6000 above 65,000.
std::optional<qint64> keptDelay(qint64 urlTestDelayMs);

}  // namespace qel
