// Accounts and sign-in: password and guest sign-in, the account record,
// sign-out, registration, password reset and guest binding.

#include "service/handler_support.h"

namespace qel::service {

using namespace handlers;

void ServiceWorld::installAccountHandlers()
{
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
    m_handlers[QStringLiteral("/api/reset_pwd")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        Json* a = account(uid);
        if (!a || text(*a, "pwd") != text(body, "old_pwd"))
            return fail(1002, QStringLiteral("wrong password"));
        if (text(body, "new_pwd") != text(body, "new_pwd_again"))
            return fail(1003, QStringLiteral("passwords differ"));
        (*a)["pwd"] = body.value("new_pwd", Json());
        return ok(Json::object());
    };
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
