#pragma once

#include "vpn_core/singbox/model/singbox_outbound_group_item.h"

#include <QList>

namespace qel {

// One outbound group of the running configuration (command client 13).
struct SingboxOutboundGroup {
    QString tag;
    ProxyType type = ProxyType::unknown;
    QString selected;                      // tag of the member in use
    QList<SingboxOutboundGroupItem> items;  // in the core's order
    QEL_ENGINE_RECORD(SingboxOutboundGroup, tag, type, selected, items)

    Json toJson() const;
    // "items" may be missing or null (no members); bad shapes throw QelError.
    static SingboxOutboundGroup fromJson(const Json& json);
    // A JSON array of groups, in array order.
    static QList<SingboxOutboundGroup> listFromJson(const Json& json);
};

std::size_t qHash(const SingboxOutboundGroup& group, std::size_t seed = 0);

}  // namespace qel
