/*
 * Creates the debug mode holder from the stored engine preference, passing the result of the
 * environment test as the value to use when none is stored.
 */
#include "vpn_core/core/debug_mode_notifier.h"

#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/core/engine_flag.h"

namespace qel {

const Provider<DebugModeNotifier> debugModeNotifierProvider("debugModeNotifierProvider", [](Ref& ref) {
    const bool isDev = ref.watch(vpn::environmentProvider)->value() == Environment::dev;
    return new DebugModeNotifier(readEngineFlag(ref, QStringLiteral("debug_mode"), isDev));
});

}  // namespace qel
