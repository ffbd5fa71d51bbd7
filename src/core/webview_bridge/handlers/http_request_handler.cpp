/*
 * Relays one request of a page through the client's own API client and turns its failures into
 * bridge codes. The method and the container are checked before anything is sent, and only
 * QelApiException is translated; other exceptions pass through unchanged.
 */
#include "core/webview_bridge/handlers/http_request_handler.h"

#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"

#include <limits>

namespace qel {

QCoro::Task<api::Json> HttpRequestHandler::handle(BridgeContext context)
{
    // Upper-cased before the check, so "get" is accepted as "GET".
    const QString method = context.requireString("method").toUpper();
    const QString path = context.requireString("path");
    static const QStringList allowed{QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
                                     QStringLiteral("DELETE")};
    if (!allowed.contains(method))
        throw BridgeBadParams(QStringLiteral("method 不支持: ") + method);
    if (!context.ref)
        throw QelError(QStringLiteral("the application is closing"));

    ApiCall call{.path = path, .method = method, .query = context.objectParam("query"),
                 .body = context.objectParam("data")};
    const std::shared_ptr<QelApi> api = context.ref->read(httpClientProvider)->client()->api();
    std::optional<api::Json> data;
    try {
        data = co_await api->call(std::move(call));
    } catch (const QelApiException& e) {
        if (e.code() >= 1) {
            // Added in 64 bits and then capped, since a large service code would overflow an int.
            // With the base of 2000, code 15 becomes 2015; codes below 1 skip this branch and
            // become actionFailed.
            const qint64 code = qint64(bridge_code::businessBase) + e.code();
            throw BridgeFailure(int(std::min<qint64>(code, std::numeric_limits<int>::max())), e.message());
        }
        throw BridgeFailure(bridge_code::actionFailed, e.message());
    }
    co_return data.value_or(nullptr);
}

}  // namespace qel
