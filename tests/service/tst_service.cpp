// The local operator service seen from outside: it refuses unsigned and
// badly signed requests and missing or unknown tokens, serves its world in
// the envelope, and answers its admin paths for out-of-process tests.

#include "core/api/build_settings.h"
#include "service/operator_service.h"
#include "vpn_core/core/http_client/http_engine.h"

#include <QCryptographicHash>
#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

namespace {

// Holds one reply as a test compares it: the HTTP status and the parsed body. A body that is not
// JSON is kept as a JSON string, so calling `value()` on it throws a type error instead of
// returning the default.
struct Answer {
    int status = 0;
    Json body;
};

QCoro::Task<Answer> exchange(HttpEngine* engine, HttpRequest request)
{
    // The accepted range is widened to 0..999 so that a 401 or 403 comes back as an ordinary
    // response whose status can be compared.
    request.acceptMin = 0;
    request.acceptMax = 999;
    const HttpResponse r = co_await engine->send(std::move(request));
    Answer a;
    a.status = r.status;
    // A parse error must not escape the coroutine, or it would hide the status already read; the
    // raw text takes the place of the parsed body.
    try {
        a.body = Json::parse(r.body.constBegin(), r.body.constEnd());
    } catch (const nlohmann::json::exception&) {
        a.body = r.body.toStdString();
    }
    co_return a;
}

// The signature is taken as given and never computed here, which lets a row pair a time with a
// signature made for a different one.
QList<QPair<QByteArray, QByteArray>> signedHeaders(const QString& deviceId, const QString& ts, const QString& signature)
{
    return {{"X-App-Key", build::appKey().toUtf8()},
            {"X-App-Platform", "macos"},
            {"X-App-Device-Id", deviceId.toUtf8()},
            {"X-App-Ts", ts.toUtf8()},
            {"X-App-Sg", signature.toUtf8()}};
}

}  // namespace

// Every test function, and every data row, runs against its own service and engine, so tokens,
// switches and the request log do not carry over from one to the next.
class ServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;
    // The engine holds the service's address, so it is created after the service has started and
    // dropped before the service goes.
    std::unique_ptr<HttpEngine> m_engine;

    // Blocks until the exchange has ended, running an event loop meanwhile. That wait also keeps
    // the raw engine pointer valid for the whole life of the coroutine. Leaving out `body` sends
    // none at all, which is different from sending an empty one.
    Answer send(const QString& path, QList<QPair<QByteArray, QByteArray>> headers, QByteArray method = "GET",
                std::optional<QByteArray> body = std::nullopt)
    {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.headers = std::move(headers);
        r.body = std::move(body);
        return QCoro::waitFor(exchange(m_engine.get(), std::move(r)));
    }

    // The device "dev" and the time "17" appear both in the headers and in the signature; changing
    // one without the other turns every use into a 403. An empty token leaves the Authorization
    // header out.
    QList<QPair<QByteArray, QByteArray>> good(const QByteArray& token = {})
    {
        auto h = signedHeaders(QStringLiteral("dev"), QStringLiteral("17"),
                               service::OperatorService::expectedSignature(QStringLiteral("dev"), QStringLiteral("17")));
        if (!token.isEmpty())
            h.append({"Authorization", "Bearer " + token});
        return h;
    }

private slots:
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        // The start comes before `baseUrl()` is read for the engine. If it fails, the test
        // function is skipped instead of running without an engine.
        QVERIFY(m_service->start());
        m_engine = std::make_unique<HttpEngine>(HttpEngineOptions{.baseUrl = QUrl(m_service->baseUrl())});
    }
    void cleanup()
    {
        m_engine.reset();
        m_service.reset();
    }

    void refusals_data()
    {
        // `status` is the HTTP status and `errCode` the field inside the body. They differ on
        // purpose: a missing token is refused with HTTP 401, while an unknown one gets HTTP 200
        // with errCode 3.
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errCode");
        QTest::newRow("bad signature") << "badSignature" << 403 << 403;
        QTest::newRow("signature of another time") << "otherTime" << 403 << 403;
        QTest::newRow("wrong application key") << "wrongKey" << 403 << 403;
        QTest::newRow("missing token") << "noToken" << 401 << 401;
        QTest::newRow("unknown token") << "unknownToken" << 200 << 3;
        QTest::newRow("signed with token") << "ok" << 200 << 0;
    }
    void refusals()
    {
        QFETCH(QString, variant);
        QFETCH(int, status);
        QFETCH(int, errCode);
        // A valid token is issued for every row, because the rows that fail on signature or key
        // need one as well.
        const QByteArray token = m_service->world().issueToken(QStringLiteral("1001")).toUtf8();
        QList<QPair<QByteArray, QByteArray>> h;
        // Each variant spoils one thing. "otherTime" sends time 18 with the signature for 17.
        // "wrongKey" sends no device id, so its signature is computed over an empty device and
        // only the key is at fault.
        if (variant == u"badSignature")
            h = signedHeaders(QStringLiteral("dev"), QStringLiteral("17"), QStringLiteral("0123456789abcdef0123456789abcdef"));
        else if (variant == u"otherTime")
            h = signedHeaders(QStringLiteral("dev"), QStringLiteral("18"), service::OperatorService::expectedSignature(QStringLiteral("dev"), QStringLiteral("17")));
        else if (variant == u"wrongKey")
            h = {{"X-App-Key", "other"}, {"X-App-Platform", "macos"}, {"X-App-Ts", "17"},
                 {"X-App-Sg", service::OperatorService::expectedSignature(QString(), QStringLiteral("17")).toUtf8()}};
        else if (variant == u"noToken")
            h = good();
        else if (variant == u"unknownToken")
            h = good("tk-forged");
        else
            h = good(token);
        // These three rows get a valid token, so their 403 can only come from the signature or the
        // key and not from a missing token. The match on "Signature" is case sensitive and catches
        // "badSignature".
        if (variant.contains(u"Signature") || variant == u"otherTime" || variant == u"wrongKey")
            h.append({"Authorization", "Bearer " + token});
        const Answer a = send(QStringLiteral("/api/get_userinfo"), h);
        QCOMPARE(a.status, status);
        // The default of -999 matches no expected code, so a body without `errCode` fails the row.
        QCOMPARE(a.body.value("errCode", -999), errCode);
        if (errCode == 0)
            QCOMPARE(a.body["data"].value("uid", std::string()), std::string("1001"));
    }

    void unsignedProbeOnlyReachesPing()
    {
        // The base-address probe asks before it can sign anything.
        QCOMPARE(send(QStringLiteral("/api/ping"), {}).status, 200);
        // The headers are just as empty as for the ping, so the two statuses show that the
        // exemption hangs on the path.
        QCOMPARE(send(QStringLiteral("/api/vip_types"), {}).status, 403);
    }

    void signInAndWorld()
    {
        const Answer login = send(QStringLiteral("/api/login_pwd"), good(), "POST", QByteArray(R"({"account":"alice@example.test","pwd":"secret-1"})"));
        QCOMPARE(login.body.value("errCode", -1), 0);
        const QByteArray token = QByteArray::fromStdString(login.body["data"].value("token", std::string()));
        QVERIFY(!token.isEmpty());
        // `%5B100%5D` is the percent-encoded `[100]`, a list with the single group 100.
        const Answer lines = send(QStringLiteral("/api/region_list?groups=%5B100%5D"), good(token));
        QCOMPARE(lines.body["data"].size(), size_t(2));
        const Answer nodes = send(QStringLiteral("/api/node_list"), good(token), "POST", QByteArray(R"({"line_id":"31","type":1,"level":200})"));
        QCOMPARE(nodes.body["data"].size(), size_t(1));
        // The guest gets a token of its own next to alice's; both are used from here on.
        const Answer guest = send(QStringLiteral("/api/yk_login"), good());
        const QByteArray guestToken = QByteArray::fromStdString(guest.body["data"].value("token", std::string()));
        QCOMPARE(send(QStringLiteral("/api/get_userinfo"), good(guestToken)).body["data"].value("is_guest", false), true);
        // The offer is put straight into the world's data. One claim uses it up: the first answers
        // 0 and the second 40064.
        m_service->world().data()["rewards"]["free_member"]["available"] = 1;
        QCOMPARE(send(QStringLiteral("/api/free_member_claim"), good(token), "POST").body.value("errCode", -1), 0);
        QCOMPARE(send(QStringLiteral("/api/free_member_claim"), good(token), "POST").body.value("errCode", -1), 40064);
        // Signing out comes last because it ends the token. The same token then gives errCode 3,
        // just as an unknown one does.
        QCOMPARE(send(QStringLiteral("/api/login_out"), good(token)).body.value("errCode", -1), 0);
        QCOMPARE(send(QStringLiteral("/api/get_userinfo"), good(token)).body.value("errCode", -1), 3);
    }

    void encipheredData()
    {
        m_service->setEncryptData(true);
        const Answer a = send(QStringLiteral("/api/vip_types"), good());
        QVERIFY(a.body["data"].is_string());
        // The expected text is enciphered from the world's own `dump()`, so both sides must
        // serialise the groups with the same key order and spacing.
        QCOMPARE(a.body["data"].get<std::string>(),
                 service::OperatorService::encryptText(QByteArray::fromStdString(m_service->world().data()["groups"].dump())).toStdString());
    }

    void adminPaths()
    {
        // Admin paths are opened by their own token header; no signed headers go with it.
        const QList<QPair<QByteArray, QByteArray>> admin{{service::OperatorService::kAdminTokenHeader, m_service->adminToken()}};
        // `times` is 1, so the switch serves a single request: the next call answers 40043 and the
        // one after it 0 again.
        const Answer set = send(QStringLiteral("/admin/switch"), admin, "POST", QByteArray(R"({"path":"/api/vip_types","business_code":40043,"times":1})"));
        QCOMPARE(set.status, 200);
        QCOMPARE(send(QStringLiteral("/api/vip_types"), good()).body.value("errCode", -1), 40043);
        QCOMPARE(send(QStringLiteral("/api/vip_types"), good()).body.value("errCode", -1), 0);
        const Answer log = send(QStringLiteral("/admin/requests"), admin);
        // The log counts admin calls too: the switch, two calls to vip_types and this very request
        // make four. Index 1 is therefore the first vip_types call.
        QCOMPARE(log.body.size(), size_t(4));
        QCOMPARE(log.body[1].value("path", std::string()), std::string("/api/vip_types"));
        // The header was sent as `X-App-Ts` but is logged in lower case.
        QCOMPARE(log.body[1]["headers"].value("x-app-ts", std::string()), std::string("17"));
        send(QStringLiteral("/admin/reset"), admin);
        QVERIFY(m_service->requests().isEmpty());
    }

    // The reward switches of out-of-process tests: the service day, the
    // draw's outcome and the free membership's offer; a bad body changes
    // nothing.
    void adminRewards()
    {
        const QList<QPair<QByteArray, QByteArray>> admin{{service::OperatorService::kAdminTokenHeader, m_service->adminToken()}};
        auto rewards = [&](const QByteArray& body) { return send(QStringLiteral("/admin/rewards"), admin, "POST", body).status; };
        // Each body has one bad value: a day that does not exist, a negative outcome, a seed given
        // as text.
        QCOMPARE(rewards(R"({"day":"2026-02-30"})"), 400);
        QCOMPARE(rewards(R"({"outcome":-5})"), 400);
        QCOMPARE(rewards(R"({"seed":"7"})"), 400);
        // Here the day is valid and only `free_member` has the wrong type. The check on the day
        // below shows that a body is taken whole or not at all.
        QCOMPARE(rewards(R"({"free_member":1,"day":"2026-03-05"})"), 400);
        QVERIFY(m_service->world().rewardDay() != QDate(2026, 3, 5));
        QCOMPARE(rewards(R"({"day":"2026-03-05","outcome":0,"free_member":true})"), 200);
        QCOMPARE(m_service->world().rewardDay(), QDate(2026, 3, 5));

        const Answer login = send(QStringLiteral("/api/yk_login"), good());
        const QByteArray token = QByteArray::fromStdString(login.body["data"].value("token", std::string()));
        const Answer draw = send(QStringLiteral("/api/lottery_claim"), good(token), "POST");
        // The outcome set to 0 above decides the draw, so the result does not depend on chance.
        QCOMPARE(draw.body["data"].value("won", -1), 0);
        QCOMPARE(send(QStringLiteral("/api/free_member_claim_status"), good(token)).body["data"].value("can_claim", -1), 1);
        // The bonus is given once per service day: the second call gets 40070, and moving the day
        // on to 2026-03-06 makes it available again.
        QCOMPARE(send(QStringLiteral("/api/checkin_bonus"), good(token)).body.value("errCode", -1), 0);
        QCOMPARE(send(QStringLiteral("/api/checkin_bonus"), good(token)).body.value("errCode", -1), 40070);
        QCOMPARE(rewards(R"({"day":"2026-03-06","outcome":null})"), 200);
        QCOMPARE(send(QStringLiteral("/api/checkin_bonus"), good(token)).body.value("errCode", -1), 0);
        // A null day lifts the override, and the service day is the current UTC date again.
        QCOMPARE(rewards(R"({"day":null})"), 200);
        QCOMPARE(m_service->world().rewardDay(), QDateTime::currentDateTimeUtc().date());
    }
};

QTEST_GUILESS_MAIN(ServiceTest)
#include "tst_service.moc"
