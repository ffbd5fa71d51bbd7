/*
 * Settings record for the TLS handshake options, with the switches off and the ranges
 * default-constructed to start with; toJson writes it as one flat object with hyphenated keys.
 */
#pragma once

#include "vpn_core/singbox/model/engine_record.h"
#include "vpn_core/utils/optional_range.h"

namespace qel {

struct SingboxTlsTricks {
    bool enableFragment = false;
    OptionalRange fragmentSize;
    OptionalRange fragmentSleep;
    bool mixedSniCase = false;
    bool enablePadding = false;
    OptionalRange paddingSize;
    QEL_ENGINE_RECORD(SingboxTlsTricks, enableFragment, fragmentSize, fragmentSleep, mixedSniCase, enablePadding,
                      paddingSize)

    Json toJson() const
    {
        // Ranges are written even while their switch is false, so the object has the same six keys
        // for every value of the record.
        return Json{{"enable-fragment", enableFragment},
                    {"fragment-size", OptionalRangeJsonConverter::toJson(fragmentSize)},
                    {"fragment-sleep", OptionalRangeJsonConverter::toJson(fragmentSleep)},
                    {"mixed-sni-case", mixedSniCase},
                    {"enable-padding", enablePadding},
                    {"padding-size", OptionalRangeJsonConverter::toJson(paddingSize)}};
    }
};

}  // namespace qel
