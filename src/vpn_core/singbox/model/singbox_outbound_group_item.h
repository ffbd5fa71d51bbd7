#pragma once

#include "vpn_core/singbox/model/engine_record.h"
#include "vpn_core/singbox/model/proxy_type.h"

namespace qel {

// One member of an outbound group with its last measured delay.
struct SingboxOutboundGroupItem {
    QString tag;
    ProxyType type = ProxyType::unknown;
    qint64 urlTestDelay = 0;  // milliseconds
    QEL_ENGINE_RECORD(SingboxOutboundGroupItem, tag, type, urlTestDelay)

    Json toJson() const;
    static SingboxOutboundGroupItem fromJson(const Json& json);
};

std::size_t qHash(const SingboxOutboundGroupItem& item, std::size_t seed = 0);

}  // namespace qel
