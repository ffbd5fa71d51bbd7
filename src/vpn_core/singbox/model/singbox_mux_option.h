/*
 * Holds the multiplexing settings of the option record and writes them as JSON, the protocol by
 * its wire name; a default-built value is disabled, without padding, with 8 streams and h2mux.
 */
#pragma once

#include "vpn_core/singbox/model/engine_record.h"
#include "vpn_core/singbox/model/singbox_option_enums.h"

namespace qel {

struct SingboxMuxOption {
    bool enable = false;
    bool padding = false;
    qint64 maxStreams = 8;
    MuxProtocol protocol = MuxProtocol::h2mux;
    QEL_ENGINE_RECORD(SingboxMuxOption, enable, padding, maxStreams, protocol)

    Json toJson() const
    {
        return Json{{"enable", enable},
                    {"padding", padding},
                    {"max-streams", maxStreams},
                    {"protocol", wireName(protocol).toStdString()}};
    }
};

}  // namespace qel
