/*
 * Builds the JSON form of the engine options and derives two texts from it. toJson() writes every
 * field under its own key and lets the rules and nested records write themselves; toCompactJson()
 * dumps that tree unchanged for the core, while format() masks the credentials in it before
 * printing. The real secrets are therefore in the first two results, and only format() suits a
 * log.
 */
#include "vpn_core/singbox/model/singbox_config_option.h"

#include "vpn_core/utils/interval_in_seconds_converter.h"

namespace qel {

Json SingboxConfigOption::toJson() const
{
    Json ruleList = Json::array();
    for (const auto& rule : rules)
        ruleList.push_back(rule.toJson());
    Json j = Json::object();
    j["region"] = region.toStdString();
    j["block-ads"] = blockAds;
    j["execute-config-as-is"] = executeConfigAsIs;
    // The log level goes out under its enumName(), while the enumerations of
    // singbox_option_enums.h below go out under their wire names.
    j["log-level"] = enumName(logLevel).toStdString();
    j["resolve-destination"] = resolveDestination;
    j["ipv6-mode"] = wireName(ipv6Mode).toStdString();
    j["remote-dns-address"] = remoteDnsAddress.toStdString();
    j["remote-dns-domain-strategy"] = wireName(remoteDnsDomainStrategy).toStdString();
    j["direct-dns-address"] = directDnsAddress.toStdString();
    j["direct-dns-domain-strategy"] = wireName(directDnsDomainStrategy).toStdString();
    j["mixed-port"] = mixedPort;
    j["tproxy-port"] = tproxyPort;
    j["local-dns-port"] = localDnsPort;
    j["tun-implementation"] = wireName(tunImplementation).toStdString();
    j["mtu"] = mtu;
    j["strict-route"] = strictRoute;
    j["connection-test-url"] = connectionTestUrl.toStdString();
    // The field counts milliseconds, so it goes through the converter and not out as a bare number
    // like the ports.
    j["url-test-interval"] = IntervalInSecondsConverter::toJson(urlTestInterval);
    j["enable-clash-api"] = enableClashApi;
    j["clash-api-port"] = clashApiPort;
    j["enable-tun"] = enableTun;
    j["enable-tun-service"] = enableTunService;
    j["set-system-proxy"] = setSystemProxy;
    j["bypass-lan"] = bypassLan;
    j["allow-connection-from-lan"] = allowConnectionFromLan;
    j["enable-fake-dns"] = enableFakeDns;
    j["enable-dns-routing"] = enableDnsRouting;
    j["independent-dns-cache"] = independentDnsCache;
    j["rules"] = std::move(ruleList);
    j["mux"] = mux.toJson();
    j["tls-tricks"] = tlsTricks.toJson();
    j["warp"] = warp.toJson();
    j["warp2"] = warp2.toJson();
    return j;
}

QByteArray SingboxConfigOption::toCompactJson() const { return QByteArray::fromStdString(toJson().dump()); }

QString SingboxConfigOption::format() const
{
    // A fresh tree, so masking alters neither this record nor what the core receives.
    Json j = toJson();
    for (const char* record : {"warp", "warp2"})
        for (const char* key : {"wireguard-config", "license-key", "access-token"}) {
            // The key names must match those that SingboxWarpOption::toJson() writes: for an
            // absent key operator[] inserts null, and get<std::string>() below would throw on it.
            Json& value = j[record][key];
            // An empty value stays empty, so the log still shows whether a credential was set.
            if (!value.get<std::string>().empty())
                value = kCredentialMask;
        }
    return QString::fromStdString(j.dump(2));
}

}  // namespace qel
