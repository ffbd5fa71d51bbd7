#pragma once
// Where the DNS leak test asks: an IP-geolocation service (its root path) and
// a resolver-echo service (a name under its host that nobody looked up
// before). Both come from the build settings; tests point them at local
// services.

#include <QString>
#include <QUrl>

namespace qel {

struct DnsLeakTestEndpoints {
    // Scheme and host (with port) of each service.
    QUrl geoService;
    QUrl echoService;
    // When set, names under the echo host are reached at this address (the
    // URL's port kept) and never looked up; the request still names them in
    // its Host header.
    QString echoAddress;

    static DnsLeakTestEndpoints fromBuild();
};

}  // namespace qel
