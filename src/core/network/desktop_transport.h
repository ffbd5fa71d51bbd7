#pragma once
// The desktop transport: while the tunnel is connected, business HTTP goes
// through the local core's proxy 127.0.0.1:13334, otherwise directly.

#include "vpn_core/core/http_client/http_engine.h"

namespace qel {

inline constexpr const char* kLocalProxyHost = "127.0.0.1";
inline constexpr quint16 kLocalProxyPort = 13334;

// The process-wide flag, off at start; set by the connection's transport sync.
bool desktopHttpViaLocalProxy();
void setDesktopHttpViaLocalProxy(bool on);

// A connection adapter: through the local proxy for every address when
// viaLocalProxy, else direct.
std::shared_ptr<HttpAdapter> createDesktopHttpClient(bool viaLocalProxy);

// Gives the engine a fresh adapter for the flag's current value and closes the
// previous one at once (its running requests fail as network failures).
void applyDesktopHttpTransport(HttpEngine& engine);

}  // namespace qel
