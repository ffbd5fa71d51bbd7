// Membership and orders: payment channels, order creation and the orders of
// the signed-in account.

#include "service/handler_support.h"

namespace qel::service {

using namespace handlers;

void ServiceWorld::installMembershipHandlers()
{
    m_handlers[QStringLiteral("/api/pay_channels")] = section("pay_channels");
    m_handlers[QStringLiteral("/api/pay_client")] = [this](const ServiceRequest& r, const Json&, const QString& uid) {
        const QString oid = QStringLiteral("o%1").arg(m_nextId++);
        m_world["orders"].push_back(Json{{"oid", oid.toStdString()}, {"uid", uid.toStdString()},
                                         {"vip_id", r.queryValue(QStringLiteral("vip_id")).toStdString()},
                                         {"status", 0}});
        return ok(Json{{"order_id", oid.toStdString()}, {"pay_url", ("http://127.0.0.1:18080/pay/" + oid).toStdString()}});
    };
    m_handlers[QStringLiteral("/api/order_query")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        for (const auto& o : m_world["orders"]) {
            if (text(o, "oid") == text(body, "oid"))
                return ok(o);
        }
        return fail(1004, QStringLiteral("order not found"));
    };
    m_handlers[QStringLiteral("/api/order_list")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json out = Json::array();
        for (const auto& o : m_world["orders"]) {
            if (text(o, "uid") == uid)
                out.push_back(o);
        }
        return ok(out);
    };
}

}  // namespace qel::service
