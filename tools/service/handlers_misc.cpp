// Everything else: the ping of the base-address probe, product settings,
// the version check, the platform switch, and the connectivity check that
// the tunnel's delay test asks in a development build.

#include "service/handler_support.h"

namespace qel::service {

using namespace handlers;

void ServiceWorld::installMiscHandlers()
{
    m_pages[QStringLiteral("/generate_204")] = [](const ServiceRequest&) -> std::optional<PageReply> {
        return PageReply{204, {}, {}, {}};
    };
    m_handlers[QStringLiteral("/api/ping")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/product_config")] = section("product_config");
    m_handlers[QStringLiteral("/api/update_version")] = section("update_version");
    m_handlers[QStringLiteral("/api/ios_verify")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json{{"switch", 1}}); };
}

}  // namespace qel::service
