#pragma once
// One resolver a DNS leak test saw: its address, where it sits, and whether
// that is the same country as the address the internet sees for the user.

#include "foundation/model/record.h"

#include <QString>
#include <optional>

namespace qel {

struct DnsServer {
    QString ip;
    QString country;
    // The user's country code, only when the resolver is in the user's country.
    std::optional<QString> countryCode;
    std::optional<QString> provider;
    bool isVpn = false;
    QEL_RECORD(DnsServer, ip, country, countryCode, provider, isVpn)

    // Keys are the field names; absent values are written as null.
    Json toJson() const;
};

std::size_t qHash(const DnsServer& server, std::size_t seed = 0);

}  // namespace qel
