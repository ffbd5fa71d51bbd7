// Lines and nodes: line groups, the region list, the nodes of a line and of
// the automatic choice, and the connection reports.

#include "service/handler_support.h"
#include "service/world_lines.h"

namespace qel::service {

using namespace handlers;

void ServiceWorld::installLineHandlers()
{
    m_handlers[QStringLiteral("/api/vip_types")] = section("groups");
    m_handlers[QStringLiteral("/api/region_list")] = [this](const ServiceRequest& r, const Json&, const QString&) {
        Json wanted;
        try {
            wanted = Json::parse(r.queryValue(QStringLiteral("groups")).toStdString());
        } catch (const nlohmann::json::exception&) {
            wanted = Json::array();
        }
        Json out = Json::array();
        for (const auto& line : m_world["lines"]) {
            bool take = !wanted.is_array() || wanted.empty();
            for (const auto& g : wanted.is_array() ? wanted : Json::array())
                take = take || (g.is_number() && g == line["group"]) || (g.is_string() && g.get<std::string>() == line["group"].dump());
            if (take)
                out.push_back(line);
        }
        return ok(regionsOfLines(out));
    };
    m_handlers[QStringLiteral("/api/node_list")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        const QString line = text(body, "line_id");
        // With "members_only_lines" on, a membership line is refused to an
        // account without that membership (or a higher one): 40042 for a
        // VIP line, 40043 for SVIP. Off by default, so a guest reaches every line.
        const bool membersOnly = m_world.value("members_only_lines", Json(false)) == true;
        for (const auto& l : membersOnly ? m_world["lines"] : Json::array()) {
            if (text(l, "line_id") != line)
                continue;
            const qint64 group = l.value("group", Json(0)).is_number() ? l["group"].get<qint64>() : 0;
            if (group >= 200 && !holdsGroup(uid, 200))
                return fail(40043, QStringLiteral("This line is for SVIP members"));
            if (group > 50 && group < 200 && !holdsGroup(uid, 100))
                return fail(40042, QStringLiteral("This line is for VIP members"));
        }
        Json out = Json::array();
        for (const auto& n : m_world["nodes"]) {
            if (text(n, "line_id") == line)
                out.push_back(n);
        }
        return ok(out);
    };
    m_handlers[QStringLiteral("/api/auto_node_list")] = [this](const ServiceRequest&, const Json&, const QString&) {
        Json out = Json::array();
        for (const auto& id : m_world.value("auto_nodes", Json::array())) {
            for (const auto& n : m_world["nodes"]) {
                if (n["id"] == id)
                    out.push_back(n);
            }
        }
        return ok(out);
    };
    // A connection record is the account's; it stays open until that
    // account reports it stopped.
    m_handlers[QStringLiteral("/api/start_connect")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        Json record{{"connect_id", QStringLiteral("c%1").arg(m_nextId++).toStdString()},
                    {"node_id", body.value("id", Json())},
                    {"uid", uid.toStdString()},
                    {"open", true}};
        m_world["connections"].push_back(record);
        return ok(Json{{"connect_id", record["connect_id"]}});
    };
    m_handlers[QStringLiteral("/api/stop_connect")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        const QString id = text(body, "connect_id");
        for (auto& record : m_world["connections"]) {
            if (text(record, "connect_id") == id && text(record, "uid") == uid)
                record["open"] = false;
        }
        return ok(Json::object());
    };
}

}  // namespace qel::service
