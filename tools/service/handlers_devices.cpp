// Devices: the device report, the account's device list and rule, and
// removing a device.

#include "service/handler_support.h"

namespace qel::service {

using namespace handlers;

void ServiceWorld::installDeviceHandlers()
{
    m_handlers[QStringLiteral("/api/report_device")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/device_list")] = section("devices");
    m_handlers[QStringLiteral("/api/device_rule")] = section("device_rule");
    m_handlers[QStringLiteral("/api/revoke_device")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
}

}  // namespace qel::service
