/*
 * Converts outbound groups, with their members, to and from the core's JSON and hashes them.
 * listFromJson() checks each element and passes it to fromJson(), which reads the group's own keys
 * and leaves each member to SingboxOutboundGroupItem. An exception from any level leaves the whole
 * list unread, so a caller never gets part of it.
 */
#include "vpn_core/singbox/model/singbox_outbound_group.h"

#include "foundation/utils/result.h"
#include "vpn_core/singbox/model/json_read.h"

#include <QHashFunctions>

namespace qel {

Json SingboxOutboundGroup::toJson() const
{
    Json list = Json::array();
    for (const auto& item : items)
        list.push_back(item.toJson());
    return Json{{"tag", tag.toStdString()},
                {"type", wireName(type).toStdString()},
                {"selected", selected.toStdString()},
                {"items", std::move(list)}};
}

SingboxOutboundGroup SingboxOutboundGroup::fromJson(const Json& json)
{
    SingboxOutboundGroup group;
    group.tag = json_read::text(json, "tag");
    // The key must be there, but a null or unfamiliar type is accepted as ProxyType::unknown, so a
    // new kind of outbound does not make the group unreadable.
    group.type = proxyTypeFromJson(json_read::field(json, "type"));
    group.selected = json_read::text(json, "selected");
    // find() needs no object check here, because the reads above have already thrown for anything
    // else.
    const auto items = json.find("items");
    if (items != json.end() && !items->is_null()) {
        if (!items->is_array())
            throw QelError(QStringLiteral("\"items\" is not an array"));
        for (const Json& item : *items) {
            // Checked before the member is read so that the error says "group member" and not the
            // general "value".
            json_read::requireObject(item, "group member");
            group.items.push_back(SingboxOutboundGroupItem::fromJson(item));
        }
    }
    return group;
}

QList<SingboxOutboundGroup> SingboxOutboundGroup::listFromJson(const Json& json)
{
    if (!json.is_array())
        throw QelError(QStringLiteral("outbound groups are not a JSON array"));
    QList<SingboxOutboundGroup> groups;
    for (const Json& element : json) {
        json_read::requireObject(element, "outbound group");
        groups.push_back(fromJson(element));
    }
    return groups;
}

std::size_t qHash(const SingboxOutboundGroup& group, std::size_t seed)
{
    seed = qHashMulti(seed, group.tag, int(group.type), group.selected);
    // Each hash seeds the next, so the order of the members counts.
    for (const auto& item : group.items)
        seed = qHash(item, seed);
    return seed;
}

}  // namespace qel
