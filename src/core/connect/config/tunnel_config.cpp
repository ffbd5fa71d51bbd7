/*
 * Assembles the configuration the tunnel engine runs, section by section, around one finished node
 * outbound. The sections refer to each other by tag: DNS servers name resolvers and outbounds, and
 * the selector names the node. A tag renamed in one place must therefore be renamed in all.
 * fromBuild supplies the outside endpoints; its serviceHosts are not read by tunnelConfig.
 */
#include "core/connect/config/tunnel_config.h"

#include "core/api/build_settings.h"

#include <QUrl>

namespace qel {

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// A null resolver or detour leaves its key out; otherwise resolver is the tag of another DNS
// server and detour the tag of an outbound.
api::Json dnsServer(const char* tag, const QString& address, const char* resolver, const char* detour)
{
    api::Json server = api::Json::object();
    server["tag"] = tag;
    server["address"] = s(address);
    if (resolver)
        server["address_resolver"] = resolver;
    if (detour)
        server["detour"] = detour;
    return server;
}

api::Json typed(const char* type, const char* tag)
{
    return api::Json{{"type", type}, {"tag", tag}};
}

}  // namespace

TunnelEndpoints TunnelEndpoints::fromBuild()
{
    TunnelEndpoints e;
    const QUrl doh(QStringLiteral(QEL_DOH_URL));
    e.dohHost = doh.host();
    QUrl root = doh;
    root.setPath(QStringLiteral("/"));
    root.setQuery(QString());
    e.dohAddress = root.toString();
    // Skipping empty parts keeps a doubled or trailing comma from producing an empty address.
    e.dohStaticIps = QStringLiteral(QEL_DOH_ADDRESSES).split(u',', Qt::SkipEmptyParts);
    e.connectivityHost = QUrl(QStringLiteral(QEL_CONNECTIVITY_CHECK_URL)).host();
    e.serviceHosts.append(QUrl(QStringLiteral(QEL_SERVICE_TEST_URL)).host());
    for (const QString& base : build::apiBaseAddresses())
        e.serviceHosts.append(QUrl(base).host());
    return e;
}

api::Json tunnelConfig(const api::Json& outbound, const QString& nodeHost, const QString& secret,
                       const TunnelEndpoints& endpoints)
{
    const std::string tag = outbound.value("tag", std::string());
    api::Json config = api::Json::object();

    config["log"] = api::Json{{"level", "warn"}, {"output", "box.log"}, {"timestamp", true}};

    api::Json dns = api::Json::object();
    // The resolvers form a chain that must end: dns-remote names dns-direct, dns-direct names
    // dns-local, and dns-local names none.
    dns["servers"] = api::Json::array({
        dnsServer("dns-remote", QStringLiteral("udp://1.1.1.1"), "dns-direct", nullptr),
        dnsServer("dns-trick-direct", endpoints.dohAddress, nullptr, "direct-fragment"),
        dnsServer("dns-direct", QStringLiteral("8.8.4.4"), "dns-local", "direct"),
        dnsServer("dns-local", QStringLiteral("local"), nullptr, "direct"),
        dnsServer("dns-block", QStringLiteral("rcode://success"), nullptr, nullptr),
    });
    // The node's own host is looked up by dns-direct, whose detour is the direct outbound: a
    // lookup through the tunnel would need the connection it is meant to open. The order matters,
    // as sing-box tries the rules from first to last.
    dns["rules"] = api::Json::array({
        api::Json{{"domain", api::Json::array({s(nodeHost)})}, {"server", "dns-direct"}},
        api::Json{{"domain", s(endpoints.connectivityHost)}, {"server", "dns-remote"}, {"rewrite_ttl", 3000}},
        api::Json{{"rule_set", api::Json::array({"geoip-cn", "geosite-cn"})}, {"server", "dns-direct"}},
    });
    dns["final"] = "dns-remote";
    api::Json ips = api::Json::array();
    for (const QString& ip : endpoints.dohStaticIps)
        ips.push_back(s(ip));
    // Maps the resolver's host to its fixed addresses; the key must be the host that appears in
    // dohAddress.
    dns["static_ips"] = api::Json{{s(endpoints.dohHost), ips}};
    dns["independent_cache"] = true;
    config["dns"] = dns;

    api::Json tun = typed("tun", "tun-in");
    tun["mtu"] = 9000;
    tun["inet4_address"] = "172.19.0.1/28";
    tun["auto_route"] = true;
    tun["strict_route"] = true;
    tun["endpoint_independent_nat"] = true;
    tun["stack"] = "mixed";
    tun["sniff"] = true;
    tun["sniff_override_destination"] = true;
    api::Json mixed = typed("mixed", "mixed-in");
    // This and the DNS inbound listen on loopback only, so other machines cannot reach them.
    mixed["listen"] = "127.0.0.1";
    mixed["listen_port"] = kTunnelMixedPort;
    mixed["sniff"] = true;
    mixed["sniff_override_destination"] = true;
    api::Json dnsIn = typed("direct", "dns-in");
    dnsIn["listen"] = "127.0.0.1";
    dnsIn["listen_port"] = kTunnelDnsPort;
    config["inbounds"] = api::Json::array({tun, mixed, dnsIn});

    // The group has a single member, the node, whose tag must equal the one inside outbound. The
    // latency test asks for this group by the name "select".
    api::Json selector = typed("selector", "select");
    selector["outbounds"] = api::Json::array({tag});
    selector["default"] = tag;
    api::Json fragment = typed("direct", "direct-fragment");
    fragment["tls_fragment"] = api::Json{{"enabled", true}, {"size", "10-30"}, {"sleep", "2-8"}};
    // There is no route section here, and sing-box then takes the first outbound as its default,
    // so the selector has to stay in front.
    config["outbounds"] = api::Json::array({selector, typed("dns", "dns-out"), typed("direct", "direct"), fragment,
                                            typed("direct", "bypass"), typed("block", "block"), outbound});

    api::Json experimental = api::Json::object();
    experimental["cache_file"] = api::Json{{"enabled", true}, {"path", "clash.db"}};
    // A client of the local controller must present this same secret.
    experimental["clash_api"] =
        api::Json{{"external_controller", kTunnelControllerAddress}, {"secret", s(secret)}};
    config["experimental"] = experimental;
    return config;
}

QString compactJson(const api::Json& json)
{
    return QString::fromStdString(json.dump());
}

}  // namespace qel
