/*
 * Gives bridge methods typed access to the parameters of their call. The optional readers report
 * an absent key and a wrong type alike as none, while requireString() throws, which the dispatcher
 * answers as 1001.
 */
#include "core/webview_bridge/bridge_handler.h"

namespace qel {

// The base text holds code and message for logs; the page gets only code() and msg(). The message
// is filled in last, so a "%1" inside it stays as it is.
BridgeFailure::BridgeFailure(int code, const QString& msg)
    : QelError(QStringLiteral("BridgeFailure(code=%1, msg=%2)").arg(code).arg(msg)), m_code(code), m_msg(msg)
{
}

std::optional<QString> BridgeContext::stringParam(const char* key) const
{
    const api::Json* value = api::member(request.params, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> BridgeContext::boolParam(const char* key) const
{
    const api::Json* value = api::member(request.params, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<qint64> BridgeContext::intParam(const char* key) const
{
    const api::Json* value = api::member(request.params, key);
    if (!value)
        return std::nullopt;
    // The parser stores 5 as unsigned and -5 as signed, so each kind has its own branch.
    // 9223372036854775808 is one above the qint64 maximum and gives none, as does 5.0, a
    // floating-point number.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    if (value->is_number_unsigned() && value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(value->get<quint64>());
    return std::nullopt;
}

std::optional<api::Json> BridgeContext::objectParam(const char* key) const
{
    const api::Json* value = api::member(request.params, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return *value;
}

api::Json BridgeContext::rawParam(const char* key) const
{
    const api::Json* value = api::member(request.params, key);
    // An absent key and an explicit null look the same to the caller.
    return value ? *value : api::Json();
}

QString BridgeContext::requireString(const char* key) const
{
    const std::optional<QString> value = stringParam(key);
    if (!value || value->isEmpty())
        throw BridgeBadParams(QStringLiteral("参数 ") + QString::fromUtf8(key) + QStringLiteral(" 必填"));
    return *value;
}

}  // namespace qel
