#pragma once
// Strict readers of one field of a service or stored object: an absent or
// null field gives the empty default, a field of another JSON kind throws
// QelError naming the record and the key, so the whole read fails.

#include "foundation/model/record.h"

#include <QString>
#include <optional>

namespace qel::fields {

std::optional<QString> optionalText(const Json& object, const char* key, const char* record);
QString text(const Json& object, const char* key, const char* record);
// Any JSON number; a fraction is cut toward zero.
qint64 integer(const Json& object, const char* key, const char* record);
bool boolean(const Json& object, const char* key, const char* record);
// Throws unless value is a JSON object.
void requireObject(const Json& value, const char* record);

}  // namespace qel::fields
