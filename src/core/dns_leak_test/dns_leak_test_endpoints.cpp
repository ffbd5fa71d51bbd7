#include "core/dns_leak_test/dns_leak_test_endpoints.h"

namespace qel {

DnsLeakTestEndpoints DnsLeakTestEndpoints::fromBuild()
{
    return DnsLeakTestEndpoints{QUrl(QStringLiteral(QEL_DNS_LEAK_GEO_SERVICE)), QUrl(QStringLiteral(QEL_DNS_LEAK_ECHO_SERVICE)),
                                QStringLiteral(QEL_DNS_LEAK_ECHO_ADDRESS)};
}

}  // namespace qel
