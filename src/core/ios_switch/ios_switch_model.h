#pragma once
// How purchases are paid: true through the service's payment channels,
// false through the phone platform's in-app purchase.

#include "foundation/model/record.h"

#include <variant>

namespace qel {

struct IosSwitchRequest {
    QString version;
    QEL_RECORD(IosSwitchRequest, version)
};

struct IosSwitchModel {
    bool isSwitch = false;

    // "r": a bool as it is, the integer 1 or the text "1" true; absent,
    // null and anything else false.
    static IosSwitchModel fromJson(const Json& json);
    QEL_RECORD(IosSwitchModel, isSwitch)
};

struct IosSwitchInitial {
    bool operator==(const IosSwitchInitial&) const = default;
};
struct IosSwitchLoading {
    bool operator==(const IosSwitchLoading&) const = default;
};
struct IosSwitchSuccess {
    bool value = true;
    bool operator==(const IosSwitchSuccess&) const = default;
};
using IosSwitchState = std::variant<IosSwitchInitial, IosSwitchLoading, IosSwitchSuccess>;

// True only where payments go through the phone's app store; never on the
// desktop platforms.
constexpr bool payModeIsIOS()
{
    return false;
}

}  // namespace qel
