#pragma once

#include "vpn_core/singbox/model/engine_record.h"

namespace qel {

// One report of the core's traffic counters (command client 1).
struct SingboxStats {
    qint64 connectionsIn = 0;
    qint64 connectionsOut = 0;
    qint64 uplink = 0;         // bytes per second
    qint64 downlink = 0;       // bytes per second
    qint64 uplinkTotal = 0;    // bytes since the tunnel started
    qint64 downlinkTotal = 0;  // bytes since the tunnel started
    QEL_ENGINE_RECORD(SingboxStats, connectionsIn, connectionsOut, uplink, downlink, uplinkTotal, downlinkTotal)

    Json toJson() const;
    // Each key must hold a number (truncated); anything else throws QelError.
    static SingboxStats fromJson(const Json& json);
};

std::size_t qHash(const SingboxStats& stats, std::size_t seed = 0);

}  // namespace qel
