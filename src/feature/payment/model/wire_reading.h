#pragma once
// Strict readers of the payment records: a key must hold the kind its field
// takes, else the read fails with a QelError naming the record and the key.

#include "foundation/model/record.h"

#include <optional>

namespace qel::wire {

// A number of either kind cut to a whole number; missing or another kind throws.
qint64 requiredInteger(const Json& map, const char* key, const char* record);
// None for a missing key or null; a number cut to a whole number; another kind throws.
std::optional<qint64> optionalInteger(const Json& map, const char* key, const char* record);
QString requiredText(const Json& map, const char* key, const char* record);
std::optional<QString> optionalText(const Json& map, const char* key, const char* record);

Json optionalJson(const std::optional<QString>& text);

}  // namespace qel::wire
