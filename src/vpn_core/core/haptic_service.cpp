/*
 * Plays an impact only when the flag is true and a player was given; the provider gives none, so
 * its service completes without playing.
 */
#include "vpn_core/core/haptic_service.h"

#include "vpn_core/core/engine_flag.h"

namespace qel {

HapticService::HapticService(bool enabled, Player player) : ValueHolder<bool>(enabled), m_player(std::move(player)) {}

QCoro::Task<void> HapticService::impact(HapticStrength strength)
{
    // Calling an empty std::function throws, hence the test of m_player.
    if (value() && m_player)
        co_await m_player(strength);
}

const Provider<HapticService> hapticServiceProvider("hapticServiceProvider", [](Ref& ref) {
    return new HapticService(readEngineFlag(ref, QStringLiteral("haptic_feedback"), true));
});

}  // namespace qel
