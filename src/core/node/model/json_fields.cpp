/*
 * Reads single fields of a JSON object for the fromJson() functions of the models. Each typed
 * reader finds its key through present(), returns its default if there is nothing, and otherwise
 * checks the kind before converting. Callers run requireObject() first, so that the lookups work
 * on an object.
 */
#include "core/node/model/json_fields.h"

#include "foundation/utils/result.h"

#include <cmath>

namespace qel::fields {

namespace {

// Folds an absent key and an explicit null into nullptr. The result points into object and must
// not outlive it.
const Json* present(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Being noreturn, it lets integer() end in a call to it without a return value.
[[noreturn]] void wrongKind(const char* record, const char* key, const char* kind)
{
    throw QelError(QStringLiteral("%1: \"%2\" is not %3").arg(QLatin1String(record), QLatin1String(key), QLatin1String(kind)));
}

}  // namespace

void requireObject(const Json& value, const char* record)
{
    if (!value.is_object())
        throw QelError(QStringLiteral("%1: not a JSON object").arg(QLatin1String(record)));
}

std::optional<QString> optionalText(const Json& object, const char* key, const char* record)
{
    const Json* v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(record, key, "a text");
    return QString::fromStdString(v->get<std::string>());
}

QString text(const Json& object, const char* key, const char* record)
{
    return optionalText(object, key, record).value_or(QString());
}

qint64 integer(const Json& object, const char* key, const char* record)
{
    const Json* v = present(object, key);
    if (!v)
        return 0;
    // Integers skip the double path below, which would lose exactness above 2^53.
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = std::trunc(v->get<double>());
        // The bounds lie just inside the qint64 limits of about 9.22e18 either way, because
        // converting a double beyond them is undefined. NaN and infinity are refused too.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
            wrongKind(record, key, "a whole number in range");
        return qint64(d);
    }
    wrongKind(record, key, "a number");
}

bool boolean(const Json& object, const char* key, const char* record)
{
    const Json* v = present(object, key);
    if (!v)
        return false;
    if (!v->is_boolean())
        wrongKind(record, key, "a boolean");
    return v->get<bool>();
}

}  // namespace qel::fields
