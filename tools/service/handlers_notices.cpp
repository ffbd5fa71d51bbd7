// Notices and bulletins: the home notice, the bulletin list with its unread
// count and read mark, and the floating ball.

#include "service/handler_support.h"

namespace qel::service {

using namespace handlers;

void ServiceWorld::installNoticeHandlers()
{
    m_handlers[QStringLiteral("/api/home_notice")] = section("notices");
    m_handlers[QStringLiteral("/api/bulletin_list")] = section("bulletins");
    m_handlers[QStringLiteral("/api/bulletin_unread_count")] = [this](const ServiceRequest&, const Json&, const QString&) {
        int unread = 0;
        for (const auto& b : m_world["bulletins"])
            unread += b.value("is_read", 0) ? 0 : 1;
        return ok(Json{{"count", unread}});
    };
    m_handlers[QStringLiteral("/api/bulletin_read")] = [this](const ServiceRequest&, const Json&, const QString&) {
        for (auto& b : m_world["bulletins"])
            b["is_read"] = 1;
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/float_ball")] = section("float_ball");
}

}  // namespace qel::service
