#pragma once
// The application HTTP client: owns the engine to the service and the QelApi
// on it, follows the desktop transport, and gives data sources either-results
// with ResponseFailure.

#include "core/api/qel_api.h"
#include "core/api/response_failure.h"
#include "core/network/api_session_store.h"
#include "core/network/toast_sink.h"
#include "foundation/utils/result.h"

#include <QPointer>
#include <functional>

namespace qel {

// What a client is built from; any change builds a new client.
struct ApiClientInputs {
    QString baseAddress;
    std::optional<QString> token;
    QString deviceId;
    QString deviceName;
    QString userAgent;
    QString version;
    bool operator==(const ApiClientInputs&) const = default;
};

enum class HttpMethod { get, post };

// The "data" of an answer (absent when it had none). A wrapper rather than a
// bare optional JSON: a JSON value converts from nearly anything, which breaks
// comparisons inside either-results.
struct ApiData {
    std::optional<api::Json> value;
};
QString methodName(HttpMethod method);

class ApiHttpClient {
public:
    // onNetworkFailure: told when a request got no answer at all (see QelApi).
    ApiHttpClient(const ApiClientInputs& inputs, QelApi::UnauthorizedCallback onUnauthorized,
                  QelApi::NetworkFailureCallback onNetworkFailure = {});
    ~ApiHttpClient();
    ApiHttpClient(const ApiHttpClient&) = delete;
    ApiHttpClient& operator=(const ApiHttpClient&) = delete;

    const std::shared_ptr<QelApi>& api() const { return m_api; }

    // Runs action(api); a thrown error becomes the failure side.
    template <class T>
    Deferred<T, ResponseFailure> run(std::function<QCoro::Task<T>(QelApi&)> action) const
    {
        return runOn<T>(m_api, std::move(action));
    }

    Deferred<ApiData, ResponseFailure> request(QString path, HttpMethod method,
                                                               std::optional<api::Json> data = std::nullopt,
                                                               bool mutation = false) const;

    template <class T>
    Deferred<std::optional<T>, ResponseFailure> request(QString path, HttpMethod method, std::optional<api::Json> data,
                                                       std::function<T(const api::Json&)> fromJson,
                                                       bool mutation = false) const
    {
        return requestAs<T>(m_api, std::move(path), method, std::move(data), std::move(fromJson), mutation);
    }

    // Re-applies the desktop transport with the flag's current value.
    void resetDesktopTransport();

    // The session-expiry callback of a client built with builtToken: when the
    // stored token is still that token, reset it and the user id, then show
    // the "session expired" toast; otherwise nothing.
    static QelApi::UnauthorizedCallback unauthorizedCallback(QPointer<ApiSessionStore> store,
                                                             std::shared_ptr<ToastSink> toast,
                                                             std::optional<QString> builtToken);

private:
    template <class T>
    static Deferred<T, ResponseFailure> runOn(std::shared_ptr<QelApi> api, std::function<QCoro::Task<T>(QelApi&)> action)
    {
        std::optional<ResponseFailure> failure;
        std::optional<T> value;
        try {
            value = co_await action(*api);
        } catch (...) {
            failure = ResponseFailure::fromCurrentException();
        }
        if (failure)
            co_return std::unexpected(*failure);
        co_return std::move(*value);
    }

    template <class T>
    static Deferred<std::optional<T>, ResponseFailure> requestAs(std::shared_ptr<QelApi> api, QString path,
                                                                HttpMethod method, std::optional<api::Json> data,
                                                                std::function<T(const api::Json&)> fromJson,
                                                                bool mutation)
    {
        auto raw = co_await requestOn(std::move(api), std::move(path), method, std::move(data), mutation);
        if (!raw)
            co_return std::unexpected(raw.error());
        if (!raw->value)
            co_return std::optional<T>();
        std::optional<ResponseFailure> failure;
        try {
            co_return std::optional<T>(fromJson(*raw->value));
        } catch (...) {
            failure = ResponseFailure::fromCurrentException();
        }
        co_return std::unexpected(*failure);
    }

    static Deferred<ApiData, ResponseFailure> requestOn(std::shared_ptr<QelApi> api, QString path,
                                                                        HttpMethod method,
                                                                        std::optional<api::Json> data, bool mutation);

    std::shared_ptr<HttpEngine> m_engine;
    std::shared_ptr<QelApi> m_api;
};

}  // namespace qel
