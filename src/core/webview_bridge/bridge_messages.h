#pragma once
// The three messages of the web bridge: requests a page posts, the responses
// and events the client runs back into the page, and the codes a page sees.

#include "core/api/api_readers.h"

#include <QString>
#include <optional>

namespace qel {

namespace bridge_code {
inline constexpr int ok = 0;
// Nobody is signed in, the sign-in wait ran out, or the activity may not
// see the user's data.
inline constexpr int loginRequired = 401;
inline constexpr int unexpected = 500;
inline constexpr int badParams = 1001;
inline constexpr int notImplemented = 1002;
// A local failure of "nav.openUrl" or "http.request".
inline constexpr int actionFailed = 1004;
// "http.request": the service's business code n is answered as 2000 + n.
inline constexpr int businessBase = 2000;
}  // namespace bridge_code

struct BridgeRequest {
    QString callId;
    QString method;
    // Always an object: a request without one, or with anything else, has
    // empty parameters.
    api::Json params = api::Json::object();
    // When the page had the user's activation as it posted the request: the
    // time of that input (ms since the epoch, as the page's bridge world saw
    // it); 0 without one.
    double gestureAt = 0;

    // None for text that is not a JSON object with a non-empty "callId" and
    // "method" text.
    static std::optional<BridgeRequest> tryParse(const QString& text);
};

struct BridgeResponse {
    QString callId;
    int code = bridge_code::ok;
    // Null for none: the message then has no "data" key.
    api::Json data;
    std::optional<QString> msg;

    static BridgeResponse ok(QString callId, api::Json data);
    static BridgeResponse error(QString callId, int code, QString msg);

    // {"callId", "code", "data"?, "msg"?} in this order.
    api::Json toJson() const;
};

struct BridgeEvent {
    QString event;
    api::Json data;

    // {"type": "event", "event", "data"}.
    api::Json toJson() const;
};

// The script that hands a message to the page runtime: its JSON text, once
// more as a JSON string literal, passed to window.JSBridge._onNative. Where
// no runtime is installed the script does nothing.
QString nativeDeliveryScript(const api::Json& message);

}  // namespace qel
