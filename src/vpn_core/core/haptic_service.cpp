#include "vpn_core/core/haptic_service.h"

namespace qel {

HapticService::HapticService(bool enabled, Player player) : ValueHolder<bool>(enabled), m_player(std::move(player)) {}

QCoro::Task<void> HapticService::impact(HapticStrength strength)
{
    if (value() && m_player)
        co_await m_player(strength);
}

}  // namespace qel
