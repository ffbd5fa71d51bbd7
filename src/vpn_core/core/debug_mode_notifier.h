#pragma once
// Debug mode: the "debug_mode" preference (default true only in the dev
// environment), read once; it chooses the log threshold at start-up.

#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"

namespace qel {

class DebugModeNotifier : public ValueHolder<bool> {
public:
    using ValueHolder<bool>::ValueHolder;
};

// Keep-alive; building it needs the loaded preferences store and the engine
// layer's environment.
extern const Provider<DebugModeNotifier> debugModeNotifierProvider;

}  // namespace qel
