#pragma once
// Shared readers of service values.
//
// serviceTime: the one rule for times sent by the service (notices, draw records,
// feedback): a positive number is a Unix time, in seconds below 1e12 and in
// milliseconds from there; otherwise the text is read as an ISO-8601 time.
// The result is local time; anything else is no time.

#include "core/api/api_readers.h"

#include <QDateTime>
#include <optional>

namespace qel {

std::optional<QDateTime> serviceTime(const api::Json* value);
std::optional<QDateTime> serviceTime(const api::Json& value);

// A flag that is set when the value is the boolean true or reads as 1 with
// api::integer (so 1 and "1" count; the text "true" does not).
bool serviceFlag(const api::Json* value);

}  // namespace qel
