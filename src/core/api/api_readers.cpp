/*
 * Reads single values out of parsed service JSON without failing on a missing or mistyped one.
 * member() looks a field up and returns null when it is not there, and the pointer overloads
 * accept that null, so a lookup can be passed straight to a reader.
 */
#include "core/api/api_readers.h"

#include <QRegularExpression>

namespace qel::api {

QString string(const Json* value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    // The number 3 reads as "3" and true as "true".
    return QString::fromStdString(value->dump());
}

QString string(const Json& value) { return string(&value); }

qint64 integer(const Json* value, qint64 fallback)
{
    if (!value)
        return fallback;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (!value->is_string())
        return fallback;
    const QString text = QString::fromStdString(value->get<std::string>());
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    bool ok = false;
    if (decimal.match(text).hasMatch()) {
        const qint64 v = text.toLongLong(&ok, 10);
        // Digits that do not fit 64 bits clear ok and give the fallback.
        return ok ? v : fallback;
    }
    if (const auto m = hex.match(text); m.hasMatch()) {
        // The sign is captured apart from the digits and applied afterwards: "-0x10" reads as 16
        // and returns -16.
        const qint64 v = m.captured(2).toLongLong(&ok, 16);
        return ok ? (m.captured(1) == u"-" ? -v : v) : fallback;
    }
    return fallback;
}

qint64 integer(const Json& value, qint64 fallback) { return integer(&value, fallback); }

Json object(const Json* value)
{
    if (value && value->is_object())
        return *value;
    return Json::object();
}

Json object(const Json& value) { return object(&value); }

Json objects(const Json* value)
{
    Json out = Json::array();
    if (value && value->is_array()) {
        for (const auto& e : *value)
            out.push_back(object(e));
    }
    return out;
}

Json objects(const Json& value) { return objects(&value); }

const Json* member(const Json& value, const char* key)
{
    if (!value.is_object())
        return nullptr;
    const auto it = value.find(key);
    // The pointer leads into value itself, so it must not outlive value or a change to it.
    return it == value.end() ? nullptr : &*it;
}

}  // namespace qel::api
