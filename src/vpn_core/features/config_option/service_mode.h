#pragma once

#include "vpn_core/singbox/model/singbox_option_enums.h"

namespace qel {

// How the tunnel reaches the system: stored by its key text.
enum class ServiceMode { proxy, systemProxy, tun, tunService };

template <>
struct OptionEnum<ServiceMode> {
    static constexpr const char* type = "ServiceMode";
    static constexpr std::array<EnumEntry<ServiceMode>, 4> entries{{{ServiceMode::proxy, "proxy", "proxy"},
                                                                    {ServiceMode::systemProxy, "systemProxy", "system-proxy"},
                                                                    {ServiceMode::tun, "tun", "vpn"},
                                                                    {ServiceMode::tunService, "tunService", "vpn-service"}}};
};

// The values a stored key can select: proxy, systemProxy and tun (a stored
// "vpn-service" reads as the default).
std::optional<ServiceMode> serviceModeFromKey(const QString& key);

}  // namespace qel
