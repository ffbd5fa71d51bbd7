#pragma once

#include "vpn_core/singbox/model/engine_record.h"
#include "vpn_core/singbox/model/singbox_option_enums.h"

#include <optional>

namespace qel {

// One routing rule of the option record.
struct SingboxRule {
    std::optional<QString> ruleSetUrl;
    std::optional<QString> domains;  // several host names joined with ","
    std::optional<QString> ip;
    std::optional<QString> port;
    std::optional<QString> protocol;
    RuleNetwork network = RuleNetwork::tcpAndUdp;
    RuleOutbound outbound = RuleOutbound::proxy;
    QEL_ENGINE_RECORD(SingboxRule, ruleSetUrl, domains, ip, port, protocol, network, outbound)

    // All seven keys; a missing text is null.
    Json toJson() const;
    // Texts: string, null or missing. "network"/"outbound": missing or null
    // take the defaults, anything but an exact wire name throws QelError.
    static SingboxRule fromJson(const Json& json);
};

}  // namespace qel
