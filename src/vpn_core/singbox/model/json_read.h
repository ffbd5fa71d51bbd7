#pragma once
// Strict readers of the core's JSON: a missing key or a value of another kind
// throws QelError naming the key.

#include "foundation/model/record.h"

#include <optional>

namespace qel::json_read {

const Json& field(const Json& object, const char* key);
QString text(const Json& object, const char* key);
// A text, or none for null or a missing key.
std::optional<QString> optionalText(const Json& object, const char* key);
// Any JSON number, truncated toward zero.
qint64 truncatedInteger(const Json& object, const char* key);
void requireObject(const Json& value, const char* what);

}  // namespace qel::json_read
