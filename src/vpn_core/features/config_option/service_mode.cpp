/*
 * Turns a stored key into a mode, treating "vpn-service" like an unknown key.
 */
#include "vpn_core/features/config_option/service_mode.h"

namespace qel {

std::optional<ServiceMode> serviceModeFromKey(const QString& key)
{
    const auto mode = fromWireName<ServiceMode>(key);
    if (mode == ServiceMode::tunService)
        return std::nullopt;
    return mode;
}

}  // namespace qel
