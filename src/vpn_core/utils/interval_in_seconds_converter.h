#pragma once

#include "foundation/model/record.h"

#include <chrono>

namespace qel {

// A duration as whole seconds in JSON (truncated toward zero); reading
// anything but an integer throws FormatError.
struct IntervalInSecondsConverter {
    static Json toJson(std::chrono::milliseconds duration);
    static std::chrono::milliseconds fromJson(const Json& json);
};

}  // namespace qel
