#pragma once
// The engine options the tunnel core receives before every start, beside the
// configuration file: 33 fields whose declaration order is also the order of
// the JSON keys and of the printed form.

#include "vpn_core/singbox/model/singbox_mux_option.h"
#include "vpn_core/singbox/model/singbox_rule.h"
#include "vpn_core/singbox/model/singbox_tls_tricks.h"
#include "vpn_core/singbox/model/singbox_warp_option.h"
#include "vpn_core/utils/log_level.h"

#include <QList>
#include <chrono>

namespace qel {

struct SingboxConfigOption {
    QString region;  // name of a Region value
    bool blockAds = false;
    bool executeConfigAsIs = false;
    LogLevel logLevel = LogLevel::warn;
    bool resolveDestination = false;
    IPv6Mode ipv6Mode = IPv6Mode::disable;
    QString remoteDnsAddress;
    DomainStrategy remoteDnsDomainStrategy = DomainStrategy::automatic;
    QString directDnsAddress;
    DomainStrategy directDnsDomainStrategy = DomainStrategy::automatic;
    qint64 mixedPort = 0;
    qint64 tproxyPort = 0;
    qint64 localDnsPort = 0;
    TunImplementation tunImplementation = TunImplementation::mixed;
    qint64 mtu = 0;
    bool strictRoute = false;
    QString connectionTestUrl;
    std::chrono::milliseconds urlTestInterval{0};
    bool enableClashApi = false;
    qint64 clashApiPort = 0;
    bool enableTun = false;
    bool enableTunService = false;
    bool setSystemProxy = false;
    bool bypassLan = false;
    bool allowConnectionFromLan = false;
    bool enableFakeDns = false;
    bool enableDnsRouting = false;
    bool independentDnsCache = false;
    QList<SingboxRule> rules;
    SingboxMuxOption mux;
    SingboxTlsTricks tlsTricks;
    SingboxWarpOption warp;
    SingboxWarpOption warp2;
    QEL_ENGINE_RECORD(SingboxConfigOption, region, blockAds, executeConfigAsIs, logLevel, resolveDestination, ipv6Mode,
                      remoteDnsAddress, remoteDnsDomainStrategy, directDnsAddress, directDnsDomainStrategy, mixedPort,
                      tproxyPort, localDnsPort, tunImplementation, mtu, strictRoute, connectionTestUrl,
                      urlTestInterval, enableClashApi, clashApiPort, enableTun, enableTunService, setSystemProxy,
                      bypassLan, allowConnectionFromLan, enableFakeDns, enableDnsRouting, independentDnsCache, rules,
                      mux, tlsTricks, warp, warp2)

    // The 33 keys in declaration order.
    Json toJson() const;
    // The compact JSON text the core receives (never masked).
    QByteArray toCompactJson() const;
    // The JSON with line breaks and two-blank indentation, for the log: the
    // WARP credentials (WireGuard configuration, licence key, access token of
    // both records) are replaced by kCredentialMask when not empty.
    QString format() const;

    static constexpr const char* kCredentialMask = "***";
};

}  // namespace qel
