#pragma once
// The whole tunnel configuration around one node outbound, and the outside
// endpoints it names.

#include "core/api/api_readers.h"

#include <QStringList>

namespace qel {

// Loopback endpoints the configuration fixes.
inline constexpr int kTunnelMixedPort = 13334;
inline constexpr int kTunnelTproxyPort = 13335;
inline constexpr int kTunnelDnsPort = 17450;
inline constexpr auto kTunnelControllerAddress = "127.0.0.1:16756";

struct TunnelEndpoints {
    // The DNS-over-HTTPS resolver: its address (path "/") and host, with its
    // fixed addresses (four IPv4, then two IPv6).
    QString dohAddress;
    QString dohHost;
    QStringList dohStaticIps;
    // Host of the connectivity check, resolved through the tunnel.
    QString connectivityHost;
    // Hosts kept off the tunnel: the service's test address, then the three
    // API base addresses.
    QStringList serviceHosts;

    // The build's settings.
    static TunnelEndpoints fromBuild();
};

// The configuration for one node: outbound is nodeOutbound's result (its tag
// goes into the selector), nodeHost goes into the direct DNS rule, secret is
// the local controller's access secret. Keys in their fixed order.
api::Json tunnelConfig(const api::Json& outbound, const QString& nodeHost, const QString& secret,
                       const TunnelEndpoints& endpoints);

// Compact JSON text (no whitespace), as stored in the profile.
QString compactJson(const api::Json& json);

}  // namespace qel
