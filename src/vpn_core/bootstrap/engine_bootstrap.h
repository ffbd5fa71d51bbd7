#pragma once
// The engine layer's own start-up: logging, folders, log files, preferences
// and their migration, the profile store and the engine's status port, once
// per process and in this order.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>

namespace qel {

// Fails with the error of the first required step that fails.
QCoro::Task<void> lazyBootstrapEngine(ProviderContainer& container);

}  // namespace qel
