/*
 * Settings record for the WARP service that toJson writes as one flat JSON object. A disabled
 * record is written in full too, so the keys never depend on the values.
 */
#pragma once

#include "vpn_core/singbox/model/engine_record.h"
#include "vpn_core/singbox/model/singbox_option_enums.h"
#include "vpn_core/utils/optional_range.h"

namespace qel {

// Options of the outside WARP service. wireguardConfig, licenseKey and
// accessToken are the user's credentials: they go to the core as they are and
// never into a log (see SingboxConfigOption::format).
struct SingboxWarpOption {
    bool enable = false;
    WarpDetourMode mode = WarpDetourMode::proxyOverWarp;
    QString wireguardConfig;
    QString licenseKey;
    QString accountId;
    QString accessToken;
    QString cleanIp;
    // Stays 0 until it is set, and the 0 is still written as a number, not left out.
    qint64 cleanPort = 0;
    OptionalRange noise;
    OptionalRange noiseSize;
    OptionalRange noiseDelay;
    QString noiseMode;
    QEL_ENGINE_RECORD(SingboxWarpOption, enable, mode, wireguardConfig, licenseKey, accountId, accessToken, cleanIp,
                      cleanPort, noise, noiseSize, noiseDelay, noiseMode)

    Json toJson() const
    {
        // The credentials stand in this object in clear text, so neither it nor a dump of it may
        // be logged. The mode goes out as its wireName text, and toStdString gives the UTF-8 that
        // JSON strings need.
        return Json{{"enable", enable},
                    {"mode", wireName(mode).toStdString()},
                    {"wireguard-config", wireguardConfig.toStdString()},
                    {"license-key", licenseKey.toStdString()},
                    {"account-id", accountId.toStdString()},
                    {"access-token", accessToken.toStdString()},
                    {"clean-ip", cleanIp.toStdString()},
                    {"clean-port", cleanPort},
                    {"noise", OptionalRangeJsonConverter::toJson(noise)},
                    {"noise-size", OptionalRangeJsonConverter::toJson(noiseSize)},
                    {"noise-delay", OptionalRangeJsonConverter::toJson(noiseDelay)},
                    {"noise-mode", noiseMode.toStdString()}};
    }
};

}  // namespace qel
