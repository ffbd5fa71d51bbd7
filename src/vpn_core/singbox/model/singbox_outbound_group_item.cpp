/*
 * Converts one group member to and from JSON and hashes it from its three fields, with the type
 * taken as a number.
 */
#include "vpn_core/singbox/model/singbox_outbound_group_item.h"

#include "vpn_core/singbox/model/json_read.h"

#include <QHashFunctions>

namespace qel {

Json SingboxOutboundGroupItem::toJson() const
{
    return Json{{"tag", tag.toStdString()}, {"type", wireName(type).toStdString()}, {"url-test-delay", urlTestDelay}};
}

SingboxOutboundGroupItem SingboxOutboundGroupItem::fromJson(const Json& json)
{
    const QString tag = json_read::text(json, "tag");
    const ProxyType type = proxyTypeFromJson(json_read::field(json, "type"));
    // The values fill the fields by position, so they must follow the declaration order. A delay
    // of 87.6 is stored as 87.
    return SingboxOutboundGroupItem{tag, type, json_read::truncatedInteger(json, "url-test-delay")};
}

std::size_t qHash(const SingboxOutboundGroupItem& item, std::size_t seed)
{
    return qHashMulti(seed, item.tag, int(item.type), item.urlTestDelay);
}

}  // namespace qel
