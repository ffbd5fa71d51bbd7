#pragma once
// The outcome of one DNS leak test.

#include "core/dns_leak_test/dns_server.h"

#include <QList>

namespace qel {

struct DnsLeakTestResult {
    // The resolver's country differs from the user's (letter case ignored).
    bool isLeak = false;
    // The resolvers seen, in the order found; a test finds exactly one.
    QList<DnsServer> dnsServers;
    // The address the geolocation service saw, and its country.
    QString userIp;
    QString userCountry;
    // Local time of the evaluation, ISO-8601 with milliseconds, no zone.
    QString testTime;
    QEL_RECORD(DnsLeakTestResult, isLeak, dnsServers, userIp, userCountry, testTime)

    // Keys are the field names; each server is its own object.
    Json toJson() const;
};

std::size_t qHash(const DnsLeakTestResult& result, std::size_t seed = 0);

}  // namespace qel
