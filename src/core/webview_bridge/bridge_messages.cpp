/*
 * Converts between the bridge's JSON texts and its message structs. tryParse() checks a posted
 * text and builds a request from it; the toJson() methods build what goes back, and
 * nativeDeliveryScript() wraps that in a script for the page.
 */
#include "core/webview_bridge/bridge_messages.h"

namespace qel {

namespace {

// Absent, not a string and empty all give none, so tryParse() refuses the three cases alike.
std::optional<QString> nonEmptyText(const api::Json& object, const char* key)
{
    const api::Json* value = api::member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    const std::string& text = value->get_ref<const std::string&>();
    if (text.empty())
        return std::nullopt;
    return QString::fromStdString(text);
}

// Copying and printing JSON recurse once per level: a page could crash the
// client with a deeply nested request. Real requests stay far below this.
constexpr int kMaxDepth = 64;

}  // namespace

std::optional<BridgeRequest> BridgeRequest::tryParse(const QString& text)
{
    bool tooDeep = false;
    const api::Json::parser_callback_t limitDepth = [&tooDeep](int depth, api::Json::parse_event_t, api::Json&) {
        if (depth > kMaxDepth)
            tooDeep = true;
        // Once the limit is passed, everything that follows is rejected too, so the deep part is
        // not kept.
        return !tooDeep;
    };
    // The last argument turns off exceptions: malformed text comes back as a discarded value.
    api::Json parsed = api::Json::parse(text.toStdString(), limitDepth, false);
    if (tooDeep || parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    auto callId = nonEmptyText(parsed, "callId");
    auto method = nonEmptyText(parsed, "method");
    if (!callId || !method)
        return std::nullopt;
    BridgeRequest request;
    request.callId = std::move(*callId);
    request.method = std::move(*method);
    // Params of another type are ignored rather than refused, leaving the default empty object.
    // gestureAt is not read from the text and stays 0 here.
    if (auto params = parsed.find("params"); params != parsed.end() && params->is_object())
        request.params = std::move(*params);
    return request;
}

BridgeResponse BridgeResponse::ok(QString callId, api::Json data)
{
    return BridgeResponse{.callId = std::move(callId), .code = bridge_code::ok, .data = std::move(data), .msg = {}};
}

BridgeResponse BridgeResponse::error(QString callId, int code, QString msg)
{
    return BridgeResponse{.callId = std::move(callId), .code = code, .data = nullptr, .msg = std::move(msg)};
}

api::Json BridgeResponse::toJson() const
{
    api::Json message = api::Json::object();
    message["callId"] = callId.toStdString();
    message["code"] = code;
    // A null result drops the key: ok("7", null) becomes {"callId":"7","code":0}. An error with an
    // empty msg still sends "msg", since only an unset one is left out.
    if (!data.is_null())
        message["data"] = data;
    if (msg)
        message["msg"] = msg->toStdString();
    return message;
}

api::Json BridgeEvent::toJson() const
{
    api::Json message = api::Json::object();
    message["type"] = "event";
    message["event"] = event.toStdString();
    // Unlike in a response, null data is still written.
    message["data"] = data;
    return message;
}

QString nativeDeliveryScript(const api::Json& message)
{
    // Texts of a page may hold broken UTF-8 only if they came from elsewhere;
    // replacing it keeps the message deliverable instead of throwing.
    const std::string text = message.dump(-1, ' ', false, api::Json::error_handler_t::replace);
    // The second dump quotes the text as a string literal: {"code":0} becomes "{\"code\":0}", so
    // quotes and backslashes in the data cannot end the script's argument early.
    const std::string literal = api::Json(text).dump(-1, ' ', false, api::Json::error_handler_t::replace);
    return QStringLiteral("window.JSBridge && window.JSBridge._onNative(") + QString::fromStdString(literal) +
           QStringLiteral(")");
}

}  // namespace qel
