#pragma once
// The holder of the current application HTTP client, rebuilt when the service
// address, the stored token, the application information or the device id
// change. Requests running on a replaced client finish there.

#include "core/network/api_http_client.h"
#include "foundation/providers/provider_container.h"

namespace qel {

// The service address (the domain check's value, none while it has none) and
// the application's identity as the client sends it.
struct ApiEnvironment {
    std::optional<QString> baseAddress;
    QString deviceId;
    QString deviceName;
    QString userAgent;
    QString version;
    bool operator==(const ApiEnvironment&) const = default;
};

// Follows the domain check (its first candidate until it has chosen), the
// application information and the device id ("" while it is read). Building
// it before the application information has loaded fails: the start-up
// loads it before any service call. Tests override it with fixed values.
extern const Provider<ValueHolder<ApiEnvironment>> apiEnvironmentProvider;
// The stored credentials: the preferences' access token and user id.
extern const Provider<ApiSessionStore> apiSessionStoreProvider;
// The stored access token alone, so other changes of the store rebuild nothing.
extern const Provider<ValueHolder<std::optional<QString>>> storedAccessTokenProvider;
// Where the session-expiry toast goes; none until the shell sets one.
extern const Provider<ValueHolder<std::shared_ptr<ToastSink>>> toastSinkProvider;

class ApiHttpClientHolder : public Holder {
    Q_OBJECT
public:
    explicit ApiHttpClientHolder(std::shared_ptr<ApiHttpClient> client) : m_client(std::move(client)) {}
    const std::shared_ptr<ApiHttpClient>& client() const { return m_client; }

private:
    std::shared_ptr<ApiHttpClient> m_client;
};

extern const Provider<ApiHttpClientHolder> httpClientProvider;

}  // namespace qel
