#include "core/dns_leak_test/dns_leak_test_repository.h"

#include "core/network/desktop_transport.h"
#include "foundation/utils/clock.h"
#include "vpn_core/core/http_client/http_engine.h"
#include "vpn_core/utils/optional_range.h"

#include <QUuid>
#include <arpa/inet.h>

namespace qel {

namespace {

// An answer larger than this is not read; nothing the test needs comes close.
constexpr qint64 kMaxBodyBytes = 1024 * 1024;

const QString kIncompleteMessage = QStringLiteral("Incomplete DNS leak test response");

// A copy of value when it is an object, else an empty object.
Json mapOf(const Json& value) { return value.is_object() ? value : Json::object(); }

// The member trimmed when it is a text, else "" (numbers and flags too).
QString textOf(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

// What one request brought back: the decoded body (null when not JSON), or
// the failure code it ends the test with.
struct Fetched {
    Json body;
    std::optional<QString> failure;
};

QCoro::Task<Fetched> fetch(std::shared_ptr<HttpEngine> engine, HttpRequest request)
{
    Fetched out;
    try {
        const HttpResponse response = co_await engine->send(std::move(request));
        if (response.json)
            out.body = *response.json;
    } catch (const HttpError&) {
        out.failure = QString::fromLatin1(kDnsLeakNetworkFailure);
    } catch (...) {
        out.failure = QString::fromLatin1(kDnsLeakIncompleteFailure);
    }
    co_return out;
}

HttpRequest plainGet(const QUrl& url)
{
    HttpRequest request;
    request.path = url.toString(QUrl::FullyEncoded);
    request.maxBodyBytes = kMaxBodyBytes;
    return request;
}

HttpRequest echoRequest(const QUrl& url, const QString& echoAddress)
{
    if (echoAddress.isEmpty())
        return plainGet(url);
    // Sent to the fixed address, while the Host header still names the
    // fresh label the echo service reads.
    QUrl pinned = url;
    pinned.setHost(echoAddress);
    HttpRequest request = plainGet(pinned);
    QString host = url.host(QUrl::FullyEncoded);
    if (url.port() >= 0)
        host += u':' + QString::number(url.port());
    request.headers.append({"Host", host.toUtf8()});
    return request;
}

QCoro::Task<std::expected<DnsLeakTestResult, QString>> runTest(std::shared_ptr<HttpEngine> engine,
                                                               DnsLeakTestEndpoints endpoints)
{
    QUrl geoUrl = endpoints.geoService;
    geoUrl.setPath(QStringLiteral("/"));
    // Both requests are under way before either is awaited.
    QCoro::Task<Fetched> geoTask = fetch(engine, plainGet(geoUrl));
    QCoro::Task<Fetched> echoTask = fetch(engine, echoRequest(DnsLeakTestRepository::resolverUrl(endpoints), endpoints.echoAddress));
    const Fetched geo = co_await std::move(geoTask);
    const Fetched echo = co_await std::move(echoTask);
    if (geo.failure)
        co_return std::unexpected(*geo.failure);
    if (echo.failure)
        co_return std::unexpected(*echo.failure);
    try {
        co_return DnsLeakTestRepository::evaluate(mapOf(geo.body), mapOf(mapOf(echo.body).value("dns", Json())));
    } catch (...) {
        co_return std::unexpected(QString::fromLatin1(kDnsLeakIncompleteFailure));
    }
}

}  // namespace

DnsLeakTestRepository::DnsLeakTestRepository(DnsLeakTestEndpoints endpoints, qint64 timeoutMs)
    : m_endpoints(std::move(endpoints))
{
    HttpEngineOptions options;
    options.connectTimeoutMs = timeoutMs;
    options.receiveTimeoutMs = timeoutMs;
    m_engine = std::make_shared<HttpEngine>(std::move(options));
}

DnsLeakTestRepository::~DnsLeakTestRepository() = default;

Deferred<DnsLeakTestResult, QString> DnsLeakTestRepository::performDnsLeakTest()
{
    // Each test takes the route that holds now: the tunnel may have come up
    // or gone down since the last one.
    applyDesktopHttpTransport(*m_engine);
    return runTest(m_engine, m_endpoints);
}

QUrl DnsLeakTestRepository::resolverUrl() { return resolverUrl(DnsLeakTestEndpoints::fromBuild()); }

QUrl DnsLeakTestRepository::resolverUrl(const DnsLeakTestEndpoints& endpoints)
{
    const QString label = QUuid::createUuid().toString(QUuid::Id128);
    QUrl url;
    url.setScheme(endpoints.echoService.scheme());
    url.setHost(label + u'.' + endpoints.echoService.host(QUrl::FullyEncoded));
    url.setPort(endpoints.echoService.port());
    url.setPath(QStringLiteral("/json"));
    return url;
}

bool DnsLeakTestRepository::isIpAddress(const QString& text)
{
    // inet_pton stops at a NUL; a text holding one is no address.
    if (text.isEmpty() || text.contains(QChar(0)))
        return false;
    const QByteArray bytes = text.toUtf8();
    unsigned char address[16];
    return ::inet_pton(AF_INET, bytes.constData(), address) == 1 || ::inet_pton(AF_INET6, bytes.constData(), address) == 1;
}

DnsLeakTestResult DnsLeakTestRepository::evaluate(const Json& geoValue, const Json& dnsValue)
{
    const Json geo = mapOf(geoValue);
    const Json dns = mapOf(dnsValue);
    const QString userIp = textOf(geo, "ip");
    const QString resolverIp = textOf(dns, "ip");
    const QString userCountry = textOf(geo, "country");
    const QString userCode = textOf(geo, "country_code");

    QString location;
    if (const auto it = dns.find("geo"); it != dns.end() && it->is_string())
        location = QString::fromStdString(it->get<std::string>());
    // Only the first separator splits; later ones belong to the provider.
    static const QString kSeparator = QStringLiteral(" - ");
    QString resolverCountry;
    std::optional<QString> provider;
    if (const qsizetype at = location.indexOf(kSeparator); at >= 0) {
        resolverCountry = location.left(at).trimmed();
        provider = location.mid(at + kSeparator.size()).trimmed();
    } else {
        resolverCountry = location.trimmed();
    }

    const auto success = geo.find("success");
    const bool refused = success != geo.end() && success->is_boolean() && !success->get<bool>();
    if (refused || !isIpAddress(userIp) || !isIpAddress(resolverIp) || userCountry.isEmpty() || resolverCountry.isEmpty())
        throw FormatError(kIncompleteMessage);

    const bool same = resolverCountry.toLower() == userCountry.toLower();
    DnsServer server;
    server.ip = resolverIp;
    server.country = resolverCountry;
    if (same && !userCode.isEmpty())
        server.countryCode = userCode;
    server.provider = provider;
    server.isVpn = same;

    DnsLeakTestResult result;
    result.isLeak = !same;
    result.dnsServers = {server};
    result.userIp = userIp;
    result.userCountry = userCountry;
    result.testTime = Clock::instance().now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return result;
}

}  // namespace qel
