/*
 * Builds an HttpEngine and a QelApi that share it, and turns errors thrown by a call into
 * ResponseFailure values. Requests run in the static requestOn, and the transport can be replaced
 * later on the same engine. The unauthorized callback does not touch the client: it works only on
 * the session store, the toast sink and the token handed to it.
 */
#include "core/network/api_http_client.h"

#include "core/api/qel_api_exception.h"
#include "core/network/desktop_transport.h"

namespace qel {

QString methodName(HttpMethod method)
{
    return method == HttpMethod::get ? QStringLiteral("GET") : QStringLiteral("POST");
}

ApiHttpClient::ApiHttpClient(const ApiClientInputs& inputs, QelApi::UnauthorizedCallback onUnauthorized,
                             QelApi::NetworkFailureCallback onNetworkFailure)
{
    HttpEngineOptions options;
    options.baseUrl = QUrl(inputs.baseAddress);
    options.connectTimeoutMs = 15000;
    options.receiveTimeoutMs = 15000;
    m_engine = std::make_shared<HttpEngine>(std::move(options));
    m_api = std::make_shared<QelApi>(inputs.deviceId, inputs.deviceName, m_engine, std::move(onUnauthorized),
                                     inputs.token, inputs.userAgent, inputs.version);
    m_api->onNetworkFailure = std::move(onNetworkFailure);
    applyDesktopHttpTransport(*m_engine);
}

ApiHttpClient::~ApiHttpClient() = default;

void ApiHttpClient::resetDesktopTransport()
{
    applyDesktopHttpTransport(*m_api->engine());
}

Deferred<ApiData, ResponseFailure> ApiHttpClient::request(QString path, HttpMethod method,
                                                                          std::optional<api::Json> data,
                                                                          bool mutation) const
{
    // The shared pointer is copied into the coroutine, so a request still running when this client
    // is destroyed keeps its QelApi alive.
    return requestOn(m_api, std::move(path), method, std::move(data), mutation);
}

Deferred<ApiData, ResponseFailure> ApiHttpClient::requestOn(std::shared_ptr<QelApi> api, QString path,
                                                                            HttpMethod method,
                                                                            std::optional<api::Json> data,
                                                                            bool mutation)
{
    std::optional<ResponseFailure> failure;
    ApiData result;
    try {
        // Awaited outside any braced initializer: g++ 12 mishandles temporaries there.
        ApiCall call{.path = path, .method = methodName(method), .body = std::move(data), .mutation = mutation};
        result.value = co_await api->call(std::move(call));
    } catch (...) {
        failure = ResponseFailure::fromCurrentException();
    }
    if (failure)
        co_return std::unexpected(*failure);
    co_return result;
}

namespace {
QCoro::Task<void> expireStoredSession(QPointer<ApiSessionStore> store, std::shared_ptr<ToastSink> toast,
                                      std::optional<QString> builtToken)
{
    // Drops late reports: once the stored token has gone from A to B, a client built with A no
    // longer matches, so the new session is not wiped and no toast appears.
    if (!store || store->accessToken() != builtToken)
        co_return;
    co_await store->resetAccessToken();
    // The store may have been destroyed while the token reset was awaited, so the pointer is
    // checked again.
    if (store)
        co_await store->resetUserId();
    if (toast)
        toast->error(apiText(QStringLiteral("errors.sessionExpired")));
}
}  // namespace

QelApi::UnauthorizedCallback ApiHttpClient::unauthorizedCallback(QPointer<ApiSessionStore> store,
                                                                 std::shared_ptr<ToastSink> toast,
                                                                 std::optional<QString> builtToken)
{
    // The coroutine is a free function that takes its arguments by value. If this lambda were
    // itself the coroutine, its captures would be lost when the callback is destroyed during the
    // run.
    return [store, toast, builtToken]() { return expireStoredSession(store, toast, builtToken); };
}

}  // namespace qel
