#pragma once
// The engine layer's one HTTP client: its User-Agent is the engine's
// application information's, and its proxy follows the mixed-port option.

#include "foundation/providers/provider_container.h"
#include "vpn_core/core/http_client/core_http_client.h"

#include <memory>

namespace qel::vpn {

class CoreHttpClientHolder : public Holder {
    Q_OBJECT
public:
    explicit CoreHttpClientHolder(const QString& userAgent) : m_client(std::make_unique<CoreHttpClient>(userAgent)) {}
    CoreHttpClient& client() const { return *m_client; }

private:
    std::unique_ptr<CoreHttpClient> m_client;
};

// Rebuilt when the engine's application information changes. Building it
// needs that information and the preferences loaded (the start-up does both
// first); without them the build fails.
extern const Provider<CoreHttpClientHolder> httpClientProvider;

}  // namespace qel::vpn
