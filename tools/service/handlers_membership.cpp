// Membership and orders: payment channels, order creation, the payment page
// and the orders of the signed-in account. The payment page is this
// service's own "/pay/<order id>": a visit (any HTTP GET) pays the order,
// which adds the plan's days to the account's membership of the plan's
// group; the next order check sees status 1. An order nobody pays stays
// unpaid, so the client's checks end without confirmation.

#include "service/handler_support.h"

#include <QDateTime>

namespace qel::service {

using namespace handlers;

namespace {

constexpr qint64 kDaySeconds = 24 * 3600;

// The package of the catalogue with this id, and its group id.
std::optional<std::pair<Json, qint64>> packageOf(const Json& world, const QString& id)
{
    // Searches the catalogue's groups and returns copies, so the result does not depend on the
    // world staying unchanged. An empty id matches nothing, even a package that has no id. The
    // group id may be a number or a text: "100" becomes 100, and a text that is not a number
    // becomes 0.
    for (const auto& group : world.value("groups", Json::object()).value("groups", Json::array())) {
        for (const auto& p : group.value("packages", Json::array())) {
            if (!id.isEmpty() && text(p, "id") == id)
                return std::make_pair(p, group.value("group_id", Json(0)).is_number_integer()
                                             ? group["group_id"].get<qint64>()
                                             : text(group, "group_id").toLongLong());
        }
    }
    return std::nullopt;
}

QString payPage(const QString& title, const QString& text)
{
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside the title is not replaced by the text.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

// True when the account has an active level of this group or a higher one that is permanent or
// still running. A level of group 200 thus also satisfies a question about 100. Times are in
// seconds, and a level whose expire_at equals the current second has already ended.
bool ServiceWorld::holdsGroup(const QString& uid, qint64 group) const
{
    const qint64 nowSeconds = m_nowMs() / 1000;
    for (const auto& a : m_world.value("accounts", Json::array())) {
        if (text(a, "uid") != uid)
            continue;
        for (const auto& level : a.value("info", Json::array())) {
            const qint64 levelGroup = level.value("vip_group", Json(0)).is_number() ? level["vip_group"].get<qint64>() : 0;
            if (levelGroup < group || !isTrue(level.value("is_active", Json(0))))
                continue;
            if (isTrue(level.value("is_forever", Json(0))))
                return true;
            const Json expiry = level.value("expire_at", Json(0));
            if (expiry.is_number() && expiry.get<qint64>() > nowSeconds)
                return true;
        }
    }
    return false;
}

// Adds time to the level of exactly this group, creating it if needed; levels of other groups are
// left alone. A permanent active level is returned unchanged.
void ServiceWorld::extendMembership(Json& account, qint64 group, const QString& levelName, qint64 seconds)
{
    const qint64 nowSeconds = m_nowMs() / 1000;
    Json& info = account["info"];
    if (!info.is_array())
        info = Json::array();
    Json* level = nullptr;
    for (auto& l : info) {
        if (l.value("vip_group", Json(0)) == group)
            level = &l;
    }
    if (!level) {
        // Created inactive with no expiry, so the code below treats it like a lapsed level and
        // counts from now. The pointer is taken after push_back, which may move the array's
        // elements.
        info.push_back(Json{{"vip_group", group}, {"vip_level", levelName.toStdString()}, {"is_active", 0},
                            {"is_forever", 0}, {"expire_at", 0}, {"expire_at_text", ""}});
        level = &info.back();
    }
    // A permanent level has no end to move.
    if (isTrue(level->value("is_forever", Json(0))) && isTrue(level->value("is_active", Json(0))))
        return;
    const bool running = isTrue(level->value("is_active", Json(0))) && level->value("expire_at", Json(0)).is_number() &&
                         (*level)["expire_at"].get<qint64>() > nowSeconds;
    // A running level is extended from its own end, so unused time is kept. With now at 1000000,
    // 30 days are 2592000 seconds: a level ending at 1086400 moves to 3678400, while a lapsed one
    // ends at 3592000.
    const qint64 from = running ? (*level)["expire_at"].get<qint64>() : nowSeconds;
    const qint64 until = from + seconds;
    (*level)["is_active"] = 1;
    (*level)["expire_at"] = until;
    (*level)["expire_at_text"] = QDateTime::fromSecsSinceEpoch(until).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

void ServiceWorld::payOrder(Json& order)
{
    // Makes payment happen once: a reloaded payment page calls this again, and without the check
    // every visit would add the days anew.
    if (text(order, "pay_status") == u"1")
        return;
    // The two members are set together because order_query reports status while order_list shows
    // pay_status.
    order["pay_status"] = 1;
    order["status"] = 1;
    Json* a = account(text(order, "uid"));
    // The order stays marked as paid even if its account has been deleted since; there is just no
    // membership to extend.
    if (!a)
        return;
    const qint64 group = order.value("group", Json(0)).get<qint64>();
    // Both group and days must be stored as numbers, since get throws on a text. The days come
    // unchanged from the catalogue's plan, so they must be numbers there too.
    const qint64 days = order.value("days", Json(0)).get<qint64>();
    extendMembership(*a, group, text(order, "level"), days * kDaySeconds);
}

void ServiceWorld::installMembershipHandlers()
{
    m_handlers[QStringLiteral("/api/pay_channels")] = section("pay_channels");
    // Plan and channel are read from the query, not the body, and both are checked before an order
    // exists, so a refused request leaves nothing behind and uses up no id.
    m_handlers[QStringLiteral("/api/pay_client")] = [this](const ServiceRequest& r, const Json&, const QString& uid) {
        const auto package = packageOf(m_world, r.queryValue(QStringLiteral("vip_id")));
        if (!package)
            return fail(40010, QStringLiteral("This plan is not for sale"));
        const QString channel = r.queryValue(QStringLiteral("pay_channel_target_id"));
        bool known = false;
        for (const auto& c : m_world.value("pay_channels", Json::array()))
            known = known || (!channel.isEmpty() && text(c, "id") == channel);
        if (!known)
            return fail(40011, QStringLiteral("This payment method is not available"));
        const QString oid = QStringLiteral("o%1").arg(m_nextId++);
        const auto& [plan, group] = *package;
        // Group 200 gives SVIP, 100 gives VIP, and 50 or below gives FVIP. The name is used only
        // if payment has to create a new level entry.
        QString level = group >= 200 ? QStringLiteral("SVIP") : group > 50 ? QStringLiteral("VIP") : QStringLiteral("FVIP");
        // Group, level and days are copied into the order, so payOrder needs no catalogue and a
        // later change of the plan does not alter what this order grants.
        m_world["orders"].push_back(Json{{"order_id", oid.toStdString()},
                                         {"uid", uid.toStdString()},
                                         {"name", plan.value("name", Json(""))},
                                         {"pay_price", plan.value("price", Json("0"))},
                                         {"pay_id", plan.value("id", Json())},
                                         {"pay_status", 0},
                                         {"status", 0},
                                         {"created_at", m_nowMs() / 1000},
                                         {"reply", nullptr},
                                         {"group", group},
                                         {"level", level.toStdString()},
                                         {"days", plan.value("days", Json(30))},
                                         {"channel", channel.toStdString()}});
        // The page lives on this service, under the address the client used.
        const QByteArray host = r.header("host");
        const QString base = (r.secure ? QStringLiteral("https://") : QStringLiteral("http://")) +
                             QString::fromUtf8(host.isEmpty() ? QByteArray("127.0.0.1") : host);
        return ok(Json{{"order_id", oid.toStdString()}, {"pay_url", (base + QStringLiteral("/pay/") + oid).toStdString()}});
    };
    m_handlers[QStringLiteral("/api/order_query")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        for (const auto& o : m_world["orders"]) {
            // An order without a uid can be queried from any account. Another account's order gets
            // the same answer as one that does not exist.
            if (text(o, "order_id") == text(body, "oid") && (text(o, "uid") == uid || text(o, "uid").isEmpty()))
                return ok(Json{{"order_id", o.value("order_id", Json())}, {"status", o.value("status", Json(0))}});
        }
        return fail(1004, QStringLiteral("order not found"));
    };
    m_handlers[QStringLiteral("/api/order_list")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json out = Json::array();
        for (const auto& o : m_world["orders"]) {
            if (text(o, "uid") != uid)
                continue;
            Json row = Json::object();
            // Only these members are sent; the uid and the group, level, days and channel that
            // payment works with stay inside. A missing member is sent as null.
            for (const char* key : {"order_id", "name", "pay_price", "pay_id", "pay_status", "created_at", "reply"})
                row[key] = o.value(key, Json());
            out.push_back(row);
        }
        return ok(out);
    };
    // The payment provider's page: any GET of it pays the order.
    m_outside[QStringLiteral("/pay/")] = [this](const ServiceRequest& request) -> std::optional<OutsideReply> {
        if (request.method != "GET")
            return std::nullopt;
        // Skips the five characters of "/pay/", so "/pay/o12" gives "o12".
        const QString oid = request.path.mid(5);
        // Taken by reference because payOrder changes the stored order, which later order queries
        // read.
        for (auto& o : m_world["orders"]) {
            if (text(o, "order_id") != oid)
                continue;
            payOrder(o);
            return OutsideReply{"text/html; charset=utf-8",
                                payPage(QStringLiteral("Payment received"),
                                        QStringLiteral("Order %1 is paid. You can return to the app.").arg(oid))
                                    .toUtf8()};
        }
        return std::nullopt;
    };
}

}  // namespace qel::service
