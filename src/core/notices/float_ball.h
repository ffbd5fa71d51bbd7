#pragma once
// The floating promotion ball: an icon that leads to an activity address.

#include "core/api/api_readers.h"
#include "foundation/model/record.h"

#include <optional>

namespace qel {

struct FloatBall {
    QString icon;
    QString url;
    bool openInApp = true;
    bool closable = true;
    double width = 0;
    double height = 0;

    QEL_RECORD(FloatBall, icon, url, openInApp, closable, width, height)

    // None unless the service says to show it and gives an icon.
    static std::optional<FloatBall> tryParse(const api::Json& data);
};

}  // namespace qel
