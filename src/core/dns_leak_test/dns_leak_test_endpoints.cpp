/*
 * Turns the build's settings into the addresses of the two services, fixing the schemes for a
 * release and passing everything through unchanged for a development build.
 */
#include "core/dns_leak_test/dns_leak_test_endpoints.h"

namespace qel {

DnsLeakTestEndpoints DnsLeakTestEndpoints::forBuild(Build build, QUrl geoService, QUrl echoService, QString echoAddress)
{
    if (build == Build::release) {
        // An explicit port survives the change of scheme: http on port 8080 becomes https on port
        // 8080.
        geoService.setScheme(QStringLiteral("https"));
        echoService.setScheme(QStringLiteral("http"));
        echoAddress.clear();
    }
    return DnsLeakTestEndpoints{std::move(geoService), std::move(echoService), std::move(echoAddress)};
}

DnsLeakTestEndpoints::Build DnsLeakTestEndpoints::currentBuild()
{
    return QEL_RELEASE_BUILD ? Build::release : Build::development;
}

DnsLeakTestEndpoints DnsLeakTestEndpoints::fromBuild()
{
    return forBuild(currentBuild(), QUrl(QStringLiteral(QEL_DNS_LEAK_GEO_SERVICE)),
                    QUrl(QStringLiteral(QEL_DNS_LEAK_ECHO_SERVICE)), QStringLiteral(QEL_DNS_LEAK_ECHO_ADDRESS));
}

}  // namespace qel
