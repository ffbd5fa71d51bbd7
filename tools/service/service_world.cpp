#include "service/service_world.h"
#include "service/world_lines.h"

#include <QFile>

namespace qel::service {

namespace {

Json parseBody(const QByteArray& body)
{
    if (body.trimmed().isEmpty())
        return Json::object();
    try {
        Json j = Json::parse(body.constBegin(), body.constEnd());
        return j.is_object() ? j : Json::object();
    } catch (const nlohmann::json::exception&) {
        return Json::object();
    }
}

QString text(const Json& obj, const char* key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

WorldReply ok(Json data) { return WorldReply{0, {}, std::move(data)}; }
WorldReply fail(int code, const QString& msg) { return WorldReply{code, msg, std::nullopt}; }

}  // namespace

ServiceWorld::ServiceWorld()
{
    loadFile(QStringLiteral(":/service/world.json"));
    installHandlers();
}

bool ServiceWorld::loadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open the world file");
        return false;
    }
    const QByteArray bytes = f.readAll();
    try {
        load(Json::parse(bytes.constBegin(), bytes.constEnd()));
    } catch (const nlohmann::json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void ServiceWorld::load(Json world)
{
    m_world = std::move(world);
    m_tokens.clear();
}

bool ServiceWorld::isPublic(const QString& path) const
{
    for (const auto& p : m_world.value("public_paths", Json::array())) {
        const QString prefix = QString::fromStdString(p.get<std::string>());
        if (prefix.endsWith(u'/') ? path.startsWith(prefix) : path == prefix)
            return true;
    }
    return false;
}

QString ServiceWorld::issueToken(const QString& uid)
{
    const QString token = QStringLiteral("tk-%1-%2").arg(uid).arg(m_nextId++);
    m_tokens.insert(token, uid);
    return token;
}

void ServiceWorld::revokeToken(const QString& token) { m_tokens.remove(token); }

std::optional<QString> ServiceWorld::userOfToken(const QString& token) const
{
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    return *it;
}

Json* ServiceWorld::account(const QString& uid)
{
    for (auto& a : m_world["accounts"]) {
        if (text(a, "uid") == uid)
            return &a;
    }
    return nullptr;
}

Json ServiceWorld::publicAccount(const Json& account) const
{
    Json out = account;
    out.erase("pwd");
    return out;
}

std::optional<WorldReply> ServiceWorld::handle(const ServiceRequest& request, const QString& uid)
{
    const Json body = parseBody(request.body);
    QString path = request.path;
    auto it = m_handlers.find(path);
    if (it == m_handlers.end()) {
        // Prefix handlers end in '/'.
        for (auto p = m_handlers.begin(); p != m_handlers.end(); ++p) {
            if (p->first.endsWith(u'/') && path.startsWith(p->first)) {
                it = p;
                break;
            }
        }
    }
    if (it == m_handlers.end())
        return std::nullopt;
    return it->second(request, body, uid);
}

void ServiceWorld::installHandlers()
{
    auto section = [this](const char* key) {
        return [this, key](const ServiceRequest&, const Json&, const QString&) { return ok(m_world.value(key, Json::object())); };
    };

    m_handlers[QStringLiteral("/api/ping")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };

    m_handlers[QStringLiteral("/api/login_pwd")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString account = text(body, "account");
        for (const auto& a : m_world["accounts"]) {
            const bool matches = !account.isEmpty() && (text(a, "email") == account || text(a, "tel") == account || text(a, "uid") == account);
            if (matches && text(a, "pwd") == text(body, "pwd"))
                return ok(Json{{"token", issueToken(text(a, "uid")).toStdString()}});
        }
        return fail(1001, QStringLiteral("wrong account or password"));
    };
    m_handlers[QStringLiteral("/api/yk_login")] = [this](const ServiceRequest&, const Json&, const QString&) {
        Json guest = m_world.value("guest_template", Json::object());
        const QString uid = QStringLiteral("9%1").arg(m_nextId++, 4, 10, QLatin1Char('0'));
        guest["uid"] = uid.toStdString();
        m_world["accounts"].push_back(guest);
        return ok(Json{{"token", issueToken(uid).toStdString()}});
    };
    m_handlers[QStringLiteral("/api/get_userinfo")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        return a ? ok(publicAccount(*a)) : fail(3, QStringLiteral("session expired"));
    };
    m_handlers[QStringLiteral("/api/login_out")] = [this](const ServiceRequest& r, const Json&, const QString&) {
        revokeToken(QString::fromUtf8(r.header("authorization").mid(7)));
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/revoke_account")] = m_handlers[QStringLiteral("/api/login_out")];
    m_handlers[QStringLiteral("/api/report_device")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/start_connect")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        Json record{{"connect_id", QStringLiteral("c%1").arg(m_nextId++).toStdString()}, {"node_id", body.value("id", Json())}};
        m_world["connections"].push_back(record);
        return ok(Json{{"connect_id", record["connect_id"]}});
    };
    m_handlers[QStringLiteral("/api/stop_connect")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };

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
    m_handlers[QStringLiteral("/api/node_list")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString line = text(body, "line_id");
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
    m_handlers[QStringLiteral("/api/product_config")] = section("product_config");
    m_handlers[QStringLiteral("/api/update_version")] = section("update_version");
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
    m_handlers[QStringLiteral("/api/reset_pwd")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        Json* a = account(uid);
        if (!a || text(*a, "pwd") != text(body, "old_pwd"))
            return fail(1002, QStringLiteral("wrong password"));
        if (text(body, "new_pwd") != text(body, "new_pwd_again"))
            return fail(1003, QStringLiteral("passwords differ"));
        (*a)["pwd"] = body["new_pwd"];
        return ok(Json::object());
    };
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
    m_handlers[QStringLiteral("/api/checkin_status")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        return ok(Json{{"checked_in", a && a->value("today_checkin_bonus", 0) > 0 ? 1 : 0}});
    };
    m_handlers[QStringLiteral("/api/checkin_bonus")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return fail(3, QStringLiteral("session expired"));
        if (a->value("today_checkin_bonus", 0) > 0)
            return fail(1005, QStringLiteral("already checked in"));
        (*a)["today_checkin_bonus"] = m_world["rewards"].value("checkin_bonus", 10);
        return ok(Json{{"bonus", (*a)["today_checkin_bonus"]}});
    };
    m_handlers[QStringLiteral("/api/free_member_claim_status")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        return ok(Json{{"claimed", a && a->value("free_claimed", false) ? 1 : 0}});
    };
    m_handlers[QStringLiteral("/api/free_member_claim")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return fail(3, QStringLiteral("session expired"));
        if (a->value("free_claimed", false))
            return fail(40064, QStringLiteral("free membership already claimed"));
        (*a)["free_claimed"] = true;
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/lottery_info")] = [this](const ServiceRequest&, const Json&, const QString&) {
        return ok(m_world["rewards"].value("lottery", Json::object()));
    };
    m_handlers[QStringLiteral("/api/lottery_claim")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json& lottery = m_world["rewards"]["lottery"];
        if (lottery.value("chances", 0) <= 0)
            return fail(1006, QStringLiteral("no chances left"));
        lottery["chances"] = lottery.value("chances", 0) - 1;
        const Json prize = lottery["prizes"].empty() ? Json::object() : lottery["prizes"][0];
        m_world["lottery_records"].push_back(Json{{"uid", uid.toStdString()}, {"prize", prize}, {"created_at", 1700000000}});
        return ok(prize);
    };
    m_handlers[QStringLiteral("/api/lottery_records")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json out = Json::array();
        for (const auto& rec : m_world.value("lottery_records", Json::array())) {
            if (text(rec, "uid") == uid)
                out.push_back(rec);
        }
        return ok(Json{{"list", out}, {"total", out.size()}});
    };
    m_handlers[QStringLiteral("/api/feedback_commit")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        Json entry = body;
        entry["uid"] = uid.toStdString();
        m_world["feedback"].push_back(entry);
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/feedback_list")] = [this](const ServiceRequest&, const Json&, const QString&) {
        return ok(m_world.value("feedback", Json::array()));
    };
    m_handlers[QStringLiteral("/api/device_list")] = section("devices");
    m_handlers[QStringLiteral("/api/device_rule")] = section("device_rule");
    m_handlers[QStringLiteral("/api/revoke_device")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/ios_verify")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json{{"switch", 1}}); };
    m_handlers[QStringLiteral("/api/send_code")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/register_code")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString uid = QStringLiteral("8%1").arg(m_nextId++, 4, 10, QLatin1Char('0'));
        Json a = m_world.value("guest_template", Json::object());
        a["uid"] = uid.toStdString();
        a["email"] = body.value("account", Json());
        a["pwd"] = body.value("pwd", Json());
        a["is_guest"] = false;
        m_world["accounts"].push_back(a);
        return ok(Json{{"token", issueToken(uid).toStdString()}});
    };
    m_handlers[QStringLiteral("/api/forget_pwd")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/yk_bind")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return fail(3, QStringLiteral("session expired"));
        (*a)["email"] = body.value("account", Json());
        (*a)["pwd"] = body.value("pwd", Json());
        (*a)["is_guest"] = false;
        return ok(Json::object());
    };
}

}  // namespace qel::service
