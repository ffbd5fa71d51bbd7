/*
 * Reads single members out of a parsed JSON object as Qt values and turns each mismatch into a
 * QelError. Required members go through field(), which checks the object before the lookup; text()
 * and truncatedInteger() then check the kind of what it found. optionalText() does its own lookup,
 * because there a missing key is an answer and not an error.
 */
#include "vpn_core/singbox/model/json_read.h"

#include "foundation/utils/result.h"

#include <cmath>

namespace qel::json_read {

// The result refers into object and is valid only as long as that is. A key that holds null counts
// as present, so the caller's kind check has to reject it.
const Json& field(const Json& object, const char* key)
{
    requireObject(object, "value");
    const auto it = object.find(key);
    if (it == object.end())
        throw QelError(QStringLiteral("missing key \"%1\"").arg(QLatin1String(key)));
    return *it;
}

QString text(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    if (!value.is_string())
        throw QelError(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value.get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key)
{
    requireObject(object, "value");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw QelError(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

qint64 truncatedInteger(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    // Integers skip the double path, which would lose digits above 2^53.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Infinity and NaN have no integer value, so they must be stopped before the cast below.
        if (!std::isfinite(number))
            throw QelError(QStringLiteral("\"%1\" is not a finite number").arg(QLatin1String(key)));
        return qint64(std::trunc(number));
    }
    throw QelError(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
}

void requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        throw QelError(QStringLiteral("%1 is not a JSON object").arg(QLatin1String(what)));
}

}  // namespace qel::json_read
