// Accounts and sign-in: password and guest sign-in, the account record,
// sign-out, account deletion, verification codes, registration, password
// reset and change, and guest binding. The rules are the service's: a wrong password or code
// is refused, a code is issued per account and expires, an account exists
// once, and a guest binds a contact once.

#include "service/handler_support.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace qel::service {

using namespace handlers;

namespace {

bool isEmail(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    return re.match(s).hasMatch();
}

bool isPhone(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(s).hasMatch();
}

// The member an account contact is kept under.
const char* contactKey(const QString& contact) { return contact.contains(u'@') ? "email" : "tel"; }

WorldReply wrongCode() { return fail(1004, QStringLiteral("The verification code is wrong or has expired")); }
WorldReply accountTaken() { return fail(1005, QStringLiteral("An account with this email or phone already exists")); }

}  // namespace

// Fills m_handlers with one lambda per path. Those that act on a signed-in account take its uid as
// the third argument; the others find the account from the body or create one. They share the
// accounts array in m_world, the codes in m_codes and the m_nextId counter.
void ServiceWorld::installAccountHandlers()
{
    m_handlers[QStringLiteral("/api/login_pwd")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString account = text(body, "account");
        const QString pwd = text(body, "pwd");
        for (const auto& a : m_world["accounts"]) {
            // The empty check matters because text() gives an empty string for a missing member:
            // without it, an empty account name would match any record that lacks an email or a
            // phone.
            const bool matches = !account.isEmpty() && (text(a, "email") == account || text(a, "tel") == account || text(a, "uid") == account);
            // An account without a password (a guest) has no password sign-in.
            if (matches && !text(a, "pwd").isEmpty() && text(a, "pwd") == pwd)
                return ok(Json{{"token", issueToken(text(a, "uid")).toStdString()}});
        }
        return fail(1001, QStringLiteral("wrong account or password"));
    };
    m_handlers[QStringLiteral("/api/yk_login")] = [this](const ServiceRequest&, const Json&, const QString&) {
        Json guest = m_world.value("guest_template", Json::object());
        // The counter is padded to four digits after the leading 9, so a counter of 7 gives
        // "90007". Registration draws on the same counter with a leading 8. The guest record is a
        // copy, so the template itself keeps no uid.
        const QString uid = QStringLiteral("9%1").arg(m_nextId++, 4, 10, QLatin1Char('0'));
        guest["uid"] = uid.toStdString();
        m_world["accounts"].push_back(guest);
        return ok(Json{{"token", issueToken(uid).toStdString()}});
    };
    m_handlers[QStringLiteral("/api/get_userinfo")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json* a = account(uid);
        return a ? ok(publicAccount(*a)) : fail(3, QStringLiteral("session expired"));
    };
    // Public: a session the service already ended (a deleted account, a
    // removed device) still signs out without an error.
    m_handlers[QStringLiteral("/api/login_out")] = [this](const ServiceRequest& r, const Json&, const QString&) {
        // Drops the seven characters of "Bearer " to leave the token. A missing or shorter header
        // gives an empty token, and the reply is still a success.
        revokeToken(QString::fromUtf8(r.header("authorization").mid(7)));
        return ok(Json::object());
    };
    // The account is gone with every session and device of it; its contact
    // and password sign in no more.
    m_handlers[QStringLiteral("/api/revoke_account")] = [this](const ServiceRequest&, const Json&, const QString& uid) {
        Json& accounts = m_world["accounts"];
        for (auto it = accounts.begin(); it != accounts.end(); ++it) {
            if (text(*it, "uid") == uid) {
                // Erasing invalidates the iterator, so the handler returns from inside the loop.
                // Without a device key, revokeSessions ends the sessions of this uid on every
                // device.
                accounts.erase(it);
                revokeSessions(uid);
                return ok(Json::object());
            }
        }
        return fail(3, QStringLiteral("session expired"));
    };
    m_handlers[QStringLiteral("/api/reset_pwd")] = [this](const ServiceRequest& r, const Json& body, const QString& uid) {
        Json* a = account(uid);
        // An account with no stored password is refused before the comparison; otherwise a guest
        // that sends no old_pwd would match, empty against empty.
        if (!a || text(*a, "pwd").isEmpty() || text(*a, "pwd") != text(body, "old_pwd"))
            return fail(1002, QStringLiteral("wrong password"));
        if (text(body, "new_pwd") != text(body, "new_pwd_again"))
            return fail(1003, QStringLiteral("passwords differ"));
        (*a)["pwd"] = body.value("new_pwd", Json());
        // Compared in text form, so both the number 1 and the text "1" turn this on, while true
        // becomes "true" and does not.
        if (text(body, "offline") == u"1") {
            // Every other sign-in of this account ends; the caller's stays.
            const QString own = QString::fromUtf8(r.header("authorization").mid(7));
            for (auto it = m_tokens.begin(); it != m_tokens.end();)
                it = (it.value() == uid && it.key() != own) ? m_tokens.erase(it) : std::next(it);
        }
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/send_code")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString account = text(body, "account").trimmed();
        if (!isEmail(account) && !isPhone(account))
            return fail(1010, QStringLiteral("Enter a valid email address or phone number"));
        // The draw runs from 0 to 999999 and is padded to six digits, so 42 is issued as "000042".
        // Codes must stay texts, or the leading zeros are lost.
        const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
        m_codes.insert(account, IssuedCode{code, m_nowMs() + kCodeLifetimeMs});
        // The listener is optional and is the only place here that hands the code out; the reply
        // is an empty object either way.
        if (m_codeListener)
            m_codeListener(account, code);
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/register_code")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString contact = text(body, "account");
        // Checked before the code, so a contact already in use gets 1005 whether or not the code
        // is right, and takeCode is not called for it.
        if (accountByContact(contact))
            return accountTaken();
        if (!takeCode(contact, text(body, "code")))
            return wrongCode();
        const QString uid = QStringLiteral("8%1").arg(m_nextId++, 4, 10, QLatin1Char('0'));
        // The new account starts as a copy of the guest template, so members not overwritten below
        // keep the template's values. No token is issued: the client has to sign in afterwards.
        Json a = m_world.value("guest_template", Json::object());
        a["uid"] = uid.toStdString();
        a[contactKey(contact)] = contact.toStdString();
        a["pwd"] = body.value("pwd", Json());
        a["is_guest"] = false;
        m_world["accounts"].push_back(a);
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/forget_pwd")] = [this](const ServiceRequest&, const Json& body, const QString&) {
        const QString contact = text(body, "account");
        // Here the code comes before the account lookup, the reverse of registration. A contact
        // without a valid code gets 1004, and 1006 appears only after the code was accepted.
        if (!takeCode(contact, text(body, "code")))
            return wrongCode();
        Json* a = accountByContact(contact);
        if (!a)
            return fail(1006, QStringLiteral("No account uses this email or phone"));
        (*a)["pwd"] = body.value("pwd", Json());
        return ok(Json::object());
    };
    m_handlers[QStringLiteral("/api/yk_bind")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        Json* a = account(uid);
        if (!a)
            return fail(3, QStringLiteral("session expired"));
        const auto guest = a->find("is_guest");
        // The flag may be true or 1, and a record without it counts as bound. Binding then edits
        // the guest record in place, so its uid, devices and membership carry over and its tokens
        // stay valid.
        if (guest == a->end() || !(*guest == true || *guest == 1))
            return fail(1007, QStringLiteral("This account is already bound"));
        const QString contact = text(body, "account");
        if (accountByContact(contact))
            return accountTaken();
        if (!takeCode(contact, text(body, "code")))
            return wrongCode();
        (*a)[contactKey(contact)] = contact.toStdString();
        (*a)["pwd"] = body.value("pwd", Json());
        (*a)["is_guest"] = false;
        return ok(Json::object());
    };
}

}  // namespace qel::service
