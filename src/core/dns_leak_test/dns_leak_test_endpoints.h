#pragma once
// Where the DNS leak test asks: an IP-geolocation service (its root path) and
// a resolver-echo service (a name under its host that nobody looked up
// before). Both come from the build settings; tests point them at local
// services.

#include <QString>
#include <QUrl>

namespace qel {

struct DnsLeakTestEndpoints {
    enum class Build { development, release };

    // Scheme and host (with port) of each service.
    QUrl geoService;
    QUrl echoService;
    // When set, names under the echo host are reached at this address (the
    // URL's port kept) and never looked up; the request still names them in
    // its Host header.
    QString echoAddress;

    // The settings as a build of this kind uses them: a release asks the
    // geolocation service over https and the echo service over plain http at
    // a name that is really looked up (the fresh name's lookup is what the
    // test observes); a development build keeps the settings as given, so
    // both can point at the local service.
    static DnsLeakTestEndpoints forBuild(Build build, QUrl geoService, QUrl echoService, QString echoAddress);
    static DnsLeakTestEndpoints fromBuild();
    static Build currentBuild();
};

}  // namespace qel
