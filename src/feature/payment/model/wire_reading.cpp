/*
 * Looks up one key, checks its JSON kind and converts the value. Required readers refuse a missing
 * key and null, while optional ones turn both into none; a wrong kind throws in either case.
 */
#include "feature/payment/model/wire_reading.h"

#include "foundation/utils/result.h"

#include <cmath>

namespace qel::wire {

namespace {

// The pointer leads into map and is valid only as long as map is. A key that holds null still
// gives a pointer, so the optional readers test for both.
const Json* find(const Json& map, const char* key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// Never returns, so callers may dereference their pointer after the check. A sample message:
// ChannelModel: "id" is not a number.
[[noreturn]] void wrongKind(const char* record, const char* key, const char* expected)
{
    throw QelError(QStringLiteral("%1: \"%2\" is not %3")
                       .arg(QLatin1String(record), QLatin1String(key), QLatin1String(expected)));
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. Integers skip the double, which would lose
// digits in large ids.
qint64 truncated(const Json& v) { return v.is_number_integer() ? v.get<qint64>() : qint64(std::trunc(v.get<double>())); }

}  // namespace

qint64 requiredInteger(const Json& map, const char* key, const char* record)
{
    const Json* v = find(map, key);
    if (!v || !v->is_number())
        wrongKind(record, key, "a number");
    return truncated(*v);
}

std::optional<qint64> optionalInteger(const Json& map, const char* key, const char* record)
{
    const Json* v = find(map, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number())
        wrongKind(record, key, "a number");
    return truncated(*v);
}

QString requiredText(const Json& map, const char* key, const char* record)
{
    const Json* v = find(map, key);
    // An empty text passes; only the kind is checked.
    if (!v || !v->is_string())
        wrongKind(record, key, "a text");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<QString> optionalText(const Json& map, const char* key, const char* record)
{
    const Json* v = find(map, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        wrongKind(record, key, "a text");
    return QString::fromStdString(v->get<std::string>());
}

Json optionalJson(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

}  // namespace qel::wire
