/*
 * Supplies core tests with a full configuration, a matching option record and small helpers for
 * files, ports and requests through a local proxy. The two JSON builders share values, such as the
 * local DNS port 17450 and the control port 16756, so a change in one usually belongs in the other
 * too. A typical path is to take a free port, build a configuration around it and then fetch a URL
 * through that port. The helpers report trouble in their return values and do not throw.
 */
#include "core_fixtures.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>

using nlohmann::ordered_json;

ordered_json CoreFixtures::generatedConfig(uint16_t mixedPort) {
    // Kept apart for readability and placed last among the outbounds; the selector refers to it by
    // the tag "us-1". Names under .invalid are reserved and never resolve, so no real server is
    // contacted.
    const ordered_json node = {
        {"type", "vless"}, {"tag", "us-1"}, {"server", "node.invalid"}, {"server_port", 443},
        {"uuid", "b831381d-6324-4d53-ad4f-8cda48b30811"},
        {"tls", {{"enabled", true}, {"server_name", "node.invalid"}, {"insecure", false}}},
    };
    // Entries refer to each other by tag, so renaming one means changing its users. For example,
    // dns-remote is resolved through dns-direct, which in turn uses dns-local, and the detours
    // name outbounds further down. The static_ips key matches the host in the address of
    // dns-trick-direct, and its addresses come from ranges reserved for documentation.
    return ordered_json{
        {"log", {{"level", "warn"}, {"output", "box.log"}, {"timestamp", true}}},
        {"dns",
         {{"servers",
           ordered_json::array({
               {{"tag", "dns-remote"}, {"address", "udp://1.1.1.1"}, {"address_resolver", "dns-direct"}},
               {{"tag", "dns-trick-direct"}, {"address", "https://doh.invalid/"}, {"detour", "direct-fragment"}},
               {{"tag", "dns-direct"}, {"address", "8.8.4.4"}, {"address_resolver", "dns-local"}, {"detour", "direct"}},
               {{"tag", "dns-local"}, {"address", "local"}, {"detour", "direct"}},
               {{"tag", "dns-block"}, {"address", "rcode://success"}},
           })},
          {"rules",
           ordered_json::array({
               {{"domain", ordered_json::array({"node.invalid"})}, {"server", "dns-direct"}},
               {{"domain", "check.invalid"}, {"server", "dns-remote"}, {"rewrite_ttl", 3000}},
               {{"rule_set", ordered_json::array({"geoip-cn", "geosite-cn"})}, {"server", "dns-direct"}},
           })},
          {"final", "dns-remote"},
          {"static_ips",
           {{"doh.invalid",
             ordered_json::array({"192.0.2.1", "192.0.2.2", "192.0.2.3", "192.0.2.4", "2001:db8::1", "2001:db8::2"})}}},
          {"independent_cache", true}}},
        {"inbounds",
         ordered_json::array({
             {{"type", "tun"}, {"tag", "tun-in"}, {"mtu", 9000}, {"inet4_address", "172.19.0.1/28"},
              {"auto_route", true}, {"strict_route", true}, {"endpoint_independent_nat", true}, {"stack", "mixed"},
              {"sniff", true}, {"sniff_override_destination", true}},
             {{"type", "mixed"}, {"tag", "mixed-in"}, {"listen", "127.0.0.1"}, {"listen_port", mixedPort},
              {"sniff", true}, {"sniff_override_destination", true}},
             {{"type", "direct"}, {"tag", "dns-in"}, {"listen", "127.0.0.1"}, {"listen_port", 17450}},
         })},
        {"outbounds",
         ordered_json::array({
             {{"type", "selector"}, {"tag", "select"}, {"outbounds", ordered_json::array({"us-1"})}, {"default", "us-1"}},
             {{"type", "dns"}, {"tag", "dns-out"}},
             {{"type", "direct"}, {"tag", "direct"}},
             {{"type", "direct"}, {"tag", "direct-fragment"},
              {"tls_fragment", {{"enabled", true}, {"size", "10-30"}, {"sleep", "2-8"}}}},
             {{"type", "direct"}, {"tag", "bypass"}},
             {{"type", "block"}, {"tag", "block"}},
             node,
         })},
        {"experimental",
         {{"cache_file", {{"enabled", true}, {"path", "clash.db"}}},
          {"clash_api", {{"external_controller", "127.0.0.1:16756"}, {"secret", "A1f7C8v4E5h8X5n1"}}}}},
    };
}

ordered_json CoreFixtures::optionRecord(const std::string &connectionTestUrl) {
    // One record serves as both "warp" and "warp2", so the two are always identical here.
    const ordered_json warp = {{"enable", false}, {"mode", "proxy_over_warp"}, {"wireguard-config", ""},
                               {"license-key", ""}, {"account-id", ""}, {"access-token", ""}, {"clean-ip", "auto"},
                               {"clean-port", 0}, {"noise", "1-3"}, {"noise-size", "10-30"}, {"noise-delay", "10-30"},
                               {"noise-mode", "m4"}};
    // Everything is fixed except the test URL. In particular, mixed-port is 13334 here and does
    // not follow the mixedPort passed to generatedConfig. In the single rule, unused fields are
    // null, while network is an empty string.
    return ordered_json{
        {"region", "other"}, {"block-ads", false}, {"execute-config-as-is", false}, {"log-level", "warn"},
        {"resolve-destination", false}, {"ipv6-mode", "ipv4_only"}, {"remote-dns-address", "udp://8.8.4.4"},
        {"remote-dns-domain-strategy", ""}, {"direct-dns-address", "local"}, {"direct-dns-domain-strategy", ""},
        {"mixed-port", 13334}, {"tproxy-port", 13335}, {"local-dns-port", 17450}, {"tun-implementation", "mixed"},
        {"mtu", 9000}, {"strict-route", true}, {"connection-test-url", connectionTestUrl}, {"url-test-interval", 600},
        {"enable-clash-api", true}, {"clash-api-port", 16756}, {"enable-tun", false}, {"enable-tun-service", true},
        {"set-system-proxy", false}, {"bypass-lan", true}, {"allow-connection-from-lan", false},
        {"enable-fake-dns", false}, {"enable-dns-routing", true}, {"independent-dns-cache", true},
        {"rules", ordered_json::array({{{"rule-set-url", nullptr}, {"domains", "full:api.invalid"}, {"ip", nullptr},
                                        {"port", nullptr}, {"protocol", nullptr}, {"network", ""},
                                        {"outbound", "bypass"}}})},
        {"mux", {{"enable", false}, {"padding", false}, {"max-streams", 8}, {"protocol", "h2mux"}}},
        {"tls-tricks", {{"enable-fragment", false}, {"fragment-size", "10-30"}, {"fragment-sleep", "2-8"},
                        {"mixed-sni-case", false}, {"enable-padding", false}, {"padding-size", "1-1500"}}},
        {"warp", warp}, {"warp2", warp},
    };
}

bool CoreFixtures::writeFile(const QString &path, const std::string &text) {
    // Existing content is replaced. The folder has to exist already, since opening a file does not
    // create it and the function then returns false.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Writes by length, so zero bytes inside the text are kept, and a short write is reported as
    // false.
    return file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// Blocks the caller for at most about 20 seconds while events keep being handled. An empty caPem
// leaves the default certificates in force.
CoreFixtures::FetchResult CoreFixtures::fetch(QNetworkProxy::ProxyType type, uint16_t proxyPort, const QString &url,
                                              const QByteArray &caPem) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(type, QStringLiteral("127.0.0.1"), proxyPort));
    QNetworkRequest request{QUrl(url)};
    // Keeps the request on HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!caPem.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Replaces the default authorities instead of adding to them, so only servers that chain
        // to the given certificate are accepted.
        ssl.setCaCertificates(QSslCertificate::fromData(caPem, QSsl::Pem));
        request.setSslConfiguration(ssl);
    }
    // This limit of 15 seconds applies while no bytes move and ends the reply with an error. The
    // 20 second wait below bounds the whole request, including a slow but steady transfer.
    request.setTransferTimeout(15000);
    QNetworkReply *reply = manager.get(request);
    // Connected before events are processed again, so the signal cannot be missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    FetchResult result;
    if (!finished.wait(20000)) {
        // Ends the transfer; the error is set by hand so that the caller sees a timeout and not a
        // cancelled operation.
        reply->abort();
        result.error = QStringLiteral("no answer in time");
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    }
    // Without an HTTP answer the attribute is empty and the status becomes 0. An answer such as
    // 404 fills the status and the error, and its body is still read.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    // Status and body are copied by now, and the reply goes before the manager that created it.
    delete reply;
    return result;
}

uint16_t CoreFixtures::freePort() {
    QTcpServer probe;
    // A result of 0 means that no port could be opened, so callers should check for it. Otherwise
    // the port is released on return, when the probe closes.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
