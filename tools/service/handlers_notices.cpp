// Notices and bulletins: the home notice, the bulletin list with its unread
// count and read marks, and the floating ball.
//
// Read marks are kept per user ("bulletin_reads": {uid: [ids as text]}), so
// one account reading the list leaves another's count as it was. A bulletin
// may also carry "is_read": 1 in the world file, which counts as read for
// everybody (a world written before read marks were per user).

#include "service/handler_support.h"

namespace qel::service {

using namespace handlers;

namespace {

// The bulletin as the list sends it: every field of the world's entry but the
// service's own bookkeeping.
Json listed(const Json& bulletin)
{
    Json out = bulletin;
    out.erase("is_read");
    return out;
}

// A bulletin id as a client may send it back: a whole number or a text.
std::optional<QString> idText(const Json& id)
{
    if (id.is_number_integer())
        return QString::number(id.get<qint64>());
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    return std::nullopt;
}

}  // namespace

void ServiceWorld::installNoticeHandlers()
{
    const auto isRead = [this](const Json& bulletin, const QString& uid) {
        if (bulletin.value("is_read", 0) != 0)
            return true;
        const Json& reads = m_world["bulletin_reads"];
        const auto mine = reads.find(uid.toStdString());
        if (mine == reads.end())
            return false;
        const std::string id = text(bulletin, "id").toStdString();
        for (const auto& r : *mine) {
            if (r == id)
                return true;
        }
        return false;
    };

    m_handlers[QStringLiteral("/api/home_notice")] = section("notices");
    m_handlers[QStringLiteral("/api/bulletin_list")] = [this](const ServiceRequest&, const Json&, const QString&) {
        Json out = Json::array();
        for (const auto& b : m_world.value("bulletins", Json::array()))
            out.push_back(listed(b));
        return ok(out);
    };
    m_handlers[QStringLiteral("/api/bulletin_unread_count")] = [this, isRead](const ServiceRequest&, const Json&,
                                                                            const QString& uid) {
        int unread = 0;
        for (const auto& b : m_world.value("bulletins", Json::array()))
            unread += isRead(b, uid) ? 0 : 1;
        return ok(Json{{"unread_count", unread}});
    };
    // {"bulletin_ids": [12, "n-1", ...]}: marks the listed bulletins read for
    // this user; ids the service does not know are ignored.
    m_handlers[QStringLiteral("/api/bulletin_read")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        const auto ids = body.find("bulletin_ids");
        if (ids == body.end() || !ids->is_array())
            return fail(400, QStringLiteral("bulletin_ids must be a list"));
        QStringList wanted;
        for (const auto& id : *ids) {
            const auto t = idText(id);
            if (!t)
                return fail(400, QStringLiteral("a bulletin id must be a number or a text"));
            wanted << *t;
        }
        Json& mine = m_world["bulletin_reads"][uid.toStdString()];
        if (!mine.is_array())
            mine = Json::array();
        int marked = 0;
        for (const auto& b : m_world.value("bulletins", Json::array())) {
            const QString id = text(b, "id");
            if (!wanted.contains(id))
                continue;
            ++marked;
            if (std::find(mine.begin(), mine.end(), Json(id.toStdString())) == mine.end())
                mine.push_back(id.toStdString());
        }
        return ok(Json{{"marked", marked}});
    };
    m_handlers[QStringLiteral("/api/float_ball")] = section("float_ball");
}

}  // namespace qel::service
