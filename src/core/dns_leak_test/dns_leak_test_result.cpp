/*
 * Writes a test result as JSON and hashes it, leaving each server to DnsServer's own toJson and
 * qHash.
 */
#include "core/dns_leak_test/dns_leak_test_result.h"

#include <QHashFunctions>

namespace qel {

Json DnsLeakTestResult::toJson() const
{
    // Without servers this stays an empty array, not null.
    Json servers = Json::array();
    for (const DnsServer& server : dnsServers)
        servers.push_back(server.toJson());
    Json j = Json::object();
    j["isLeak"] = isLeak;
    j["dnsServers"] = std::move(servers);
    j["userIp"] = userIp.toStdString();
    j["userCountry"] = userCountry.toStdString();
    j["testTime"] = testTime.toStdString();
    return j;
}

std::size_t qHash(const DnsLeakTestResult& result, std::size_t seed)
{
    seed = qHashMulti(seed, QStringLiteral("DnsLeakTestResult"), result.isLeak, result.userIp, result.userCountry,
                      result.testTime, result.dnsServers.size());
    // Each server's hash seeds the next one, so the order of the list influences the result.
    for (const DnsServer& server : result.dnsServers)
        seed = qHash(server, seed);
    return seed;
}

}  // namespace qel
