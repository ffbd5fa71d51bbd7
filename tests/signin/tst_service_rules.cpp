// The local service's account rules as a client meets them: codes are
// issued per account, expire and are used up; wrong passwords and codes are
// refused; an account exists once; a guest binds once; and what leaves the
// service through its request log carries no password or code.

#include "core/api/build_settings.h"
#include "service/operator_service.h"
#include "support/service_process.h"
#include "vpn_core/core/http_client/http_engine.h"

#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

namespace {

// Most tests talk to a service object in this process: call() signs a request, exchange() sends it
// through the HTTP engine, and the answer's errCode comes back for comparison. Codes are read from
// the service's data, and time moves only when a test changes m_now. The last test runs the
// service as a separate process over plain HTTP instead. Here the accepted range 0 to 999 lets
// error statuses through as ordinary responses, so their bodies can be read too; text that isn't
// JSON becomes a discarded value, not an exception.
QCoro::Task<Json> exchange(HttpEngine* engine, HttpRequest request)
{
    request.acceptMin = 0;
    request.acceptMax = 999;
    const HttpResponse r = co_await engine->send(std::move(request));
    co_return Json::parse(r.body.constBegin(), r.body.constEnd(), nullptr, false);
}

}  // namespace

// The test framework calls init() and cleanup() around every test, so each gets a new service with
// its initial accounts and no issued codes.
class TstServiceRules : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;
    // Bound to the base URL of one service instance, so it is replaced together with that service.
    std::unique_ptr<HttpEngine> m_engine;
    // The service's time in milliseconds. It stands still unless a test adds to it, and init()
    // doesn't set it back, so tests should rely on differences, not on this starting value.
    qint64 m_now = 1700000000000LL;

    // The envelope's errCode (and the data through `data`).
    int call(const QString& path, const Json& body = Json::object(), const QString& token = {}, Json* data = nullptr)
    {
        HttpRequest r;
        r.method = "POST";
        r.path = path;
        // The signature is made from the same device id and time as the headers beside it; change
        // "dev" or "17" in one place and the other must follow.
        r.headers = {{"X-App-Key", build::appKey().toUtf8()},
                     {"X-App-Platform", "macos"},
                     {"X-App-Device-Id", "dev"},
                     {"X-App-Ts", "17"},
                     {"X-App-Sg", service::OperatorService::expectedSignature(QStringLiteral("dev"), QStringLiteral("17")).toUtf8()}};
        // Without a token the header is left out altogether, which is how the calls before a
        // sign-in are made.
        if (!token.isEmpty())
            r.headers.append({"Authorization", "Bearer " + token.toUtf8()});
        r.body = QByteArray::fromStdString(body.dump());
        // Runs the event loop until the answer is there, so the tests can be written as plain
        // sequences of calls.
        const Json answer = QCoro::waitFor(exchange(m_engine.get(), std::move(r)));
        if (data)
            *data = answer.value("data", Json());
        // -999 stands for an envelope without an errCode, so it can't pass for success, which is
        // 0.
        return answer.value("errCode", -999);
    }
    // Empty once a code has expired or been used, as well as when none was issued.
    QString code(const QString& account) { return m_service->world().issuedCode(account).value_or(QString()); }
    // Gives the token of a new sign-in, or empty text if the service refused it, so callers need
    // only test for emptiness.
    QString signIn(const QString& account, const QString& pwd)
    {
        Json data;
        if (call(QStringLiteral("/api/login_pwd"), Json{{"account", account.toStdString()}, {"pwd", pwd.toStdString()}}, {}, &data) != 0)
            return {};
        return QString::fromStdString(data.value("token", std::string()));
    }
    // Creates a guest account through the service and gives its token; neither a contact nor a
    // password is sent.
    QString guest()
    {
        Json data;
        call(QStringLiteral("/api/yk_login"), Json::object(), {}, &data);
        return QString::fromStdString(data.value("token", std::string()));
    }

private slots:
    // The clock is set before the service starts, so every time it takes while serving is the
    // test's. The engine comes last because it needs the address of the running service.
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        m_service->world().setClock([this] { return m_now; });
        QVERIFY(m_service->start());
        m_engine = std::make_unique<HttpEngine>(HttpEngineOptions{.baseUrl = QUrl(m_service->baseUrl())});
    }
    // The engine goes first, while the service it is connected to still exists.
    void cleanup()
    {
        m_engine.reset();
        m_service.reset();
    }

    void codes()
    {
        const QString mail = QStringLiteral("fresh@example.test");
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", "not an address"}}), 1010);
        // The account is trimmed by the service: the code is found below under the address without
        // spaces.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", " fresh@example.test "}}), 0);
        const QString first = code(mail);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(first).hasMatch());
        // A new send replaces the code; the old one no longer works.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", mail.toStdString()}}), 0);
        const QString second = code(mail);
        const Json reg{{"account", mail.toStdString()}, {"pwd", "password1"}};
        // Two random codes can be equal by chance, and then the old text would rightly be
        // accepted, so the check is made only if they differ.
        if (first != second) {
            Json withOld = reg;
            withOld["code"] = first.toStdString();
            QCOMPARE(call(QStringLiteral("/api/register_code"), withOld), 1004);
        }
        // Expired after its lifetime.
        m_now += service::ServiceWorld::kCodeLifetimeMs;
        QVERIFY(code(mail).isEmpty());
        Json late = reg;
        late["code"] = second.toStdString();
        QCOMPARE(call(QStringLiteral("/api/register_code"), late), 1004);
        // A live code registers once and is used up.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", mail.toStdString()}}), 0);
        Json right = reg;
        right["code"] = code(mail).toStdString();
        QCOMPARE(call(QStringLiteral("/api/register_code"), right), 0);
        QVERIFY(code(mail).isEmpty());
        QVERIFY(!signIn(mail, QStringLiteral("password1")).isEmpty());
        QVERIFY(signIn(mail, QStringLiteral("password2")).isEmpty());
        // The same account cannot be made twice.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", mail.toStdString()}}), 0);
        right["code"] = code(mail).toStdString();
        QCOMPARE(call(QStringLiteral("/api/register_code"), right), 1005);
    }

    void passwordResetAndChange()
    {
        const QString phone = QStringLiteral("15500000000");
        // No code has been issued yet, and an empty one must not match that absence.
        QCOMPARE(call(QStringLiteral("/api/forget_pwd"), Json{{"account", phone.toStdString()}, {"code", ""}, {"pwd", "x"}}), 1004);
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", phone.toStdString()}}), 0);
        QCOMPARE(call(QStringLiteral("/api/forget_pwd"),
                      Json{{"account", phone.toStdString()}, {"code", code(phone).toStdString()}, {"pwd", "reset-pass"}}), 0);
        QVERIFY(signIn(phone, QStringLiteral("secret-2")).isEmpty());
        // Two sign-ins with the same password stand for two devices; the change further down must
        // tell their tokens apart.
        const QString token = signIn(phone, QStringLiteral("reset-pass"));
        const QString other = signIn(phone, QStringLiteral("reset-pass"));
        QVERIFY(!token.isEmpty() && !other.isEmpty());
        // No account behind the address: refused even with a right code.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", "nobody@example.test"}}), 0);
        QCOMPARE(call(QStringLiteral("/api/forget_pwd"), Json{{"account", "nobody@example.test"},
                                                              {"code", code(QStringLiteral("nobody@example.test")).toStdString()},
                                                              {"pwd", "x"}}), 1006);

        const Json change{{"old_pwd", "wrong"}, {"new_pwd", "changed-1"}, {"new_pwd_again", "changed-1"}, {"offline", 1}};
        QCOMPARE(call(QStringLiteral("/api/reset_pwd"), change, token), 1002);
        // A copy with only the old password corrected, so the earlier 1002 can have no other
        // cause.
        Json right = change;
        right["old_pwd"] = "reset-pass";
        QCOMPARE(call(QStringLiteral("/api/reset_pwd"), right, token), 0);
        // Signing the other devices out ends the other sign-in, not this one.
        QCOMPARE(call(QStringLiteral("/api/get_userinfo"), Json::object(), token), 0);
        // The other token is no longer accepted: error 3, although it was valid until the change
        // with offline set to 1.
        QCOMPARE(call(QStringLiteral("/api/get_userinfo"), Json::object(), other), 3);
        // A guest has no password to sign in or change with.
        const QString g = guest();
        Json data;
        call(QStringLiteral("/api/get_userinfo"), Json::object(), g, &data);
        // The guest's user id with an empty password must not work as a sign-in, even though the
        // account has no password to compare with.
        QVERIFY(signIn(QString::fromStdString(data.value("uid", std::string())), QString()).isEmpty());
        QCOMPARE(call(QStringLiteral("/api/reset_pwd"), Json{{"old_pwd", ""}, {"new_pwd", "a"}, {"new_pwd_again", "a"}}, g), 1002);
    }

    void guestBindsOnce()
    {
        const QString g = guest();
        const QString mail = QStringLiteral("guest.bound@example.test");
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", mail.toStdString()}}), 0);
        // The letter and the seventh character rule out a lucky match with a six-digit code.
        Json bind{{"account", mail.toStdString()}, {"code", "000000x"}, {"pwd", "bound-pass"}};
        QCOMPARE(call(QStringLiteral("/api/yk_bind"), bind, g), 1004);
        // A contact that already has an account is refused.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", "alice@example.test"}}), 0);
        // Alice's own code is correct here, so 1005 is about the contact being taken and not about
        // the code.
        QCOMPARE(call(QStringLiteral("/api/yk_bind"),
                      Json{{"account", "alice@example.test"}, {"code", code(QStringLiteral("alice@example.test")).toStdString()},
                           {"pwd", "x"}}, g), 1005);
        // The code for this address is still good: neither the wrong try nor the code issued for
        // alice has used it up.
        bind["code"] = code(mail).toStdString();
        QCOMPARE(call(QStringLiteral("/api/yk_bind"), bind, g), 0);
        Json data;
        // The guest's token stays valid through the binding and now leads to the bound account.
        QCOMPARE(call(QStringLiteral("/api/get_userinfo"), Json::object(), g, &data), 0);
        QCOMPARE(data.value("email", std::string()), mail.toStdString());
        // The default is true, so an answer without the key fails the check as well.
        QCOMPARE(data.value("is_guest", true), false);
        QVERIFY(!data.contains("pwd"));
        // Once bound, never again; and the new contact signs in.
        QCOMPARE(call(QStringLiteral("/api/send_code"), Json{{"account", "15512345678"}}), 0);
        // The code is right and the contact is free, which leaves the earlier binding as the
        // reason for 1007.
        QCOMPARE(call(QStringLiteral("/api/yk_bind"),
                      Json{{"account", "15512345678"}, {"code", code(QStringLiteral("15512345678")).toStdString()}, {"pwd", "x"}}, g),
                 1007);
        QVERIFY(!signIn(mail, QStringLiteral("bound-pass")).isEmpty());
    }

    void codesReachTestsOnlyThroughTheAdminPath()
    {
        // A real process has no data a test could reach into, so the code has to come over HTTP.
        // The path to the program is set by the build.
        test::ServiceProcess process;
        QVERIFY(process.start(QStringLiteral(QEL_SERVICE_PATH)));
        const QByteArray signature =
            service::OperatorService::expectedSignature(QStringLiteral("dev"), QStringLiteral("17")).toUtf8();
        // Written out by hand, since call() and its engine aren't used here; id and time must
        // again match the signature.
        const QList<QPair<QByteArray, QByteArray>> signedHeaders{{"X-App-Key", build::appKey().toUtf8()},
                                                                 {"X-App-Platform", "macos"},
                                                                 {"X-App-Device-Id", "dev"},
                                                                 {"X-App-Ts", "17"},
                                                                 {"X-App-Sg", signature},
                                                                 {"Content-Type", "application/json"}};
        QCOMPARE(process.send(test::httpRequest("POST", "/api/send_code", signedHeaders, QByteArray::fromStdString(Json{{"account", "p@example.test"}}.dump()))).status, 200);
        // %40 is the encoded at sign. The plain request is turned away with 401, while
        // process.admin() gets the code from the same path.
        QCOMPARE(process.send(test::httpRequest("GET", "/admin/code?account=p%40example.test")).status, 401);
        const auto issued = process.admin("GET", "/admin/code?account=p%40example.test");
        QCOMPARE(issued.status, 200);
        const std::string code = Json::parse(issued.body.toStdString()).value("code", std::string());
        QCOMPARE(code.size(), size_t(6));
        // No code was sent to this address, which gives 404 and so differs from a refused request.
        QCOMPARE(process.admin("GET", "/admin/code?account=q%40example.test").status, 404);
        const QByteArray registration =
            QByteArray::fromStdString(Json{{"account", "p@example.test"}, {"pwd", "my-secret-pass"}, {"code", code}}.dump());
        QCOMPARE(process.send(test::httpRequest("POST", "/api/register_code", signedHeaders, registration)).status, 200);
        const QByteArray change = QByteArray::fromStdString(
            Json{{"old_pwd", "my-secret-pass"}, {"new_pwd", "next-secret"}, {"new_pwd_again", "next-secret"}, {"offline", 0}}.dump());
        // Sent without a sign-in token and with its status unread: what matters is that its body,
        // with two more passwords, goes into the request log.
        process.send(test::httpRequest("POST", "/api/reset_pwd", signedHeaders, change));

        // The request log shows every request, never the secrets in them
        // (the console shows the codes it issues: service_console).
        const auto log = process.admin("GET", "/admin/requests");
        QCOMPARE(log.status, 200);
        // The code and both passwords are looked for in the whole answer, not just in the fields
        // where they were sent.
        for (const QByteArray& secret : {QByteArray(code.c_str()), QByteArray("my-secret-pass"), QByteArray("next-secret")})
            QVERIFY2(!log.body.contains(secret), log.body.constData());
        // The account stays readable, which also proves that the log isn't simply empty.
        QVERIFY(log.body.contains("p@example.test"));
        // The bodies are texts inside the log's JSON: their quotes are escaped.
        QVERIFY(log.body.contains("\\\"code\\\":\\\"***\\\""));
        QVERIFY(log.body.contains("\\\"old_pwd\\\":\\\"***\\\""));
    }
};

QTEST_GUILESS_MAIN(TstServiceRules)
#include "tst_service_rules.moc"
