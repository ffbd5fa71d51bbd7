#pragma once
// Lenient readers of service data: they never fail, a value of the wrong kind
// reads as the empty default.

#include <QString>
#include <nlohmann/json.hpp>

namespace qel::api {

using Json = nlohmann::ordered_json;

// Absent or null → ""; a text as it is; anything else its JSON text form.
QString string(const Json* value);
QString string(const Json& value);
// Optional sign and decimal digits, or "0x" and hex digits, as text or
// integer; everything else (reals, booleans, absent) gives fallback.
qint64 integer(const Json* value, qint64 fallback = 0);
qint64 integer(const Json& value, qint64 fallback = 0);
// A map → a copy; anything else → an empty map.
Json object(const Json* value);
Json object(const Json& value);
// A list → a list of objects (non-maps become empty maps); else an empty list.
Json objects(const Json* value);
Json objects(const Json& value);

// The member of an object, or null when value is not an object or lacks it.
const Json* member(const Json& value, const char* key);

}  // namespace qel::api
