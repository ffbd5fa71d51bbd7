/*
 * Writes a resolver as JSON and hashes it, keeping an absent optional text distinct from an empty
 * one in both.
 */
#include "core/dns_leak_test/dns_server.h"

#include <QHashFunctions>

namespace qel {

namespace {

Json optionalText(const std::optional<QString>& value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

}  // namespace

Json DnsServer::toJson() const
{
    Json j = Json::object();
    j["ip"] = ip.toStdString();
    j["country"] = country.toStdString();
    j["countryCode"] = optionalText(countryCode);
    j["provider"] = optionalText(provider);
    j["isVpn"] = isVpn;
    return j;
}

std::size_t qHash(const DnsServer& server, std::size_t seed)
{
    // An absent provider enters as false and "", an empty one as true and "". With value_or alone
    // the two would feed the same values.
    return qHashMulti(seed, QStringLiteral("DnsServer"), server.ip, server.country, server.countryCode.has_value(),
                      server.countryCode.value_or(QString()), server.provider.has_value(),
                      server.provider.value_or(QString()), server.isVpn);
}

}  // namespace qel
