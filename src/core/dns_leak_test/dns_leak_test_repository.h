#pragma once
// Runs DNS leak tests: asks the IP-geolocation service which address and
// country the internet sees for the user, and at the same moment asks the
// resolver-echo service which resolver looked up a name nobody asked for
// before; the two countries differ when lookups leave outside the tunnel.
// Both requests take the route business HTTP takes at that moment (the
// tunnel's local proxy while connected).

#include "core/dns_leak_test/dns_leak_test_endpoints.h"
#include "core/dns_leak_test/dns_leak_test_result.h"
#include "foundation/utils/result.h"

#include <QUrl>
#include <memory>

namespace qel {

class HttpEngine;

// Failure codes of a test (shown to nobody as they are; the page picks its
// texts by them).
inline constexpr const char* kDnsLeakNetworkFailure = "network";
inline constexpr const char* kDnsLeakIncompleteFailure = "incomplete";

class DnsLeakTestRepository {
public:
    static constexpr qint64 kTimeoutMs = 8000;

    // An HTTP client of its own: no base address, timeoutMs to connect and
    // timeoutMs between received data.
    explicit DnsLeakTestRepository(DnsLeakTestEndpoints endpoints = DnsLeakTestEndpoints::fromBuild(),
                                   qint64 timeoutMs = kTimeoutMs);
    ~DnsLeakTestRepository();
    DnsLeakTestRepository(const DnsLeakTestRepository&) = delete;
    DnsLeakTestRepository& operator=(const DnsLeakTestRepository&) = delete;

    // One fresh test; fails with "network" when a request found no answer
    // (no connection, time-out, status outside 200-299) and with "incomplete"
    // when the answers lack what the verdict needs.
    Deferred<DnsLeakTestResult, QString> performDnsLeakTest();

    // The echo request's address: the echo service's scheme, 32 random hex
    // digits as a new first label before its host, and the path "/json".
    static QUrl resolverUrl();
    static QUrl resolverUrl(const DnsLeakTestEndpoints& endpoints);

    // Judges the geolocation answer and the echo's "dns" object. Throws
    // FormatError("Incomplete DNS leak test response") when geo "success" is
    // false, an address does not parse, or a country is empty.
    static DnsLeakTestResult evaluate(const Json& geo, const Json& dns);

    // Exactly an IPv4 dotted quad or an IPv6 text as inet_pton reads them:
    // no short forms ("127.1"), no hex, no blanks, no zone.
    static bool isIpAddress(const QString& text);

    HttpEngine& client() { return *m_engine; }

private:
    DnsLeakTestEndpoints m_endpoints;
    std::shared_ptr<HttpEngine> m_engine;
};

}  // namespace qel
