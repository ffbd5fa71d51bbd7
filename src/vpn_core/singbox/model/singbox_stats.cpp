/*
 * Converts one traffic report to and from JSON and hashes it. All six counters are required and
 * pass through truncatedInteger(), so a report lacking one is rejected as a whole.
 */
#include "vpn_core/singbox/model/singbox_stats.h"

#include "vpn_core/singbox/model/json_read.h"

#include <QHashFunctions>

namespace qel {

Json SingboxStats::toJson() const
{
    return Json{{"connections-in", connectionsIn}, {"connections-out", connectionsOut},
                {"uplink", uplink},                {"downlink", downlink},
                {"uplink-total", uplinkTotal},     {"downlink-total", downlinkTotal}};
}

SingboxStats SingboxStats::fromJson(const Json& json)
{
    using json_read::truncatedInteger;
    // Filled by position: the order must be that of the field declarations. As all fields have the
    // same type, two swapped lines would compile and merely exchange the counters.
    return SingboxStats{truncatedInteger(json, "connections-in"), truncatedInteger(json, "connections-out"),
                        truncatedInteger(json, "uplink"),         truncatedInteger(json, "downlink"),
                        truncatedInteger(json, "uplink-total"),   truncatedInteger(json, "downlink-total")};
}

std::size_t qHash(const SingboxStats& s, std::size_t seed)
{
    return qHashMulti(seed, s.connectionsIn, s.connectionsOut, s.uplink, s.downlink, s.uplinkTotal, s.downlinkTotal);
}

}  // namespace qel
