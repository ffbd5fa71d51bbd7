// The service client against the local operator service over loopback: the
// signature and the cipher checked against the openssl command, the envelope
// reader, error codes, session expiry, de-duplication and the path check.

#include "api_test_support.h"
#include "core/api/api_readers.h"
#include "core/api/build_settings.h"
#include "core/api/qel_api.h"
#include "core/api/response_failure.h"
#include "core/network/api_http_client.h"
#include "foundation/utils/clock.h"
#include "service/operator_service.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;
// Lets the errors table keep a ServiceSwitch in a column, since QTest stores and fetches its cells
// by meta type.
Q_DECLARE_METATYPE(qel::service::ServiceSwitch)

namespace {

// Runs openssl with the input on its standard input and returns the trimmed output. A failed
// start, a run over 30 s or a non-zero exit ends the whole test program, as there would be nothing
// to compare with.
QByteArray runOpenssl(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    p.write(input);
    // openssl reads until the end of its input, so without closing the channel it would wait until
    // the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("openssl failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput().trimmed();
}

// The inputs are filled by position and are nearly all strings, so a changed field order in
// ApiClientInputs would still compile and swap values. identityHeaders expects the agent text
// given here in the user-agent header.
std::shared_ptr<ApiHttpClient> makeClient(const QString& base, std::optional<QString> token,
                                          QelApi::UnauthorizedCallback cb, const char* deviceId)
{
    const ApiClientInputs inputs{base, std::move(token), QString::fromUtf8(deviceId), QStringLiteral("Linux 1"),
                                 QStringLiteral("MacOs14.0"), QStringLiteral("1.0.0")};
    return std::make_shared<ApiHttpClient>(inputs, std::move(cb));
}

}  // namespace

class ApiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;
    QString m_token;

    // Without a callback nothing is told about an expired session; the expiry tests pass one built
    // from a session store and a toast sink. Several tests keep only the api() of the returned
    // client and drop the client in the same statement, so the API object has to stay usable
    // without it.
    std::shared_ptr<ApiHttpClient> client(std::optional<QString> token, QelApi::UnauthorizedCallback cb = nullptr,
                                          const char* deviceId = "dev-1")
    {
        return makeClient(m_service->baseUrl(), std::move(token), std::move(cb), deviceId);
    }

private slots:
    // Each test gets its own service on its own port, so request counts start at zero and no
    // switch carries over. The token belongs to that service and has to be issued again each time.
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        QVERIFY(m_service->start());
        m_token = m_service->world().issueToken(QStringLiteral("1001"));
    }
    void cleanup() { m_service.reset(); }

    void signatureMatchesOpenssl_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::newRow("device id") << QStringLiteral("A1B2-C3D4");
        QTest::newRow("empty device id drops out") << QString();
        QTest::newRow("blank device id drops out") << QStringLiteral("   ");
    }
    // Rebuilds the signed text by hand: channel, app key, trimmed device id, platform, timestamp,
    // sign key, with no separators. An empty and a blank device id therefore both give the app key
    // followed directly by "macos". With -r openssl prints the digest first and the input name
    // after it, so the first 32 characters are the MD5 in hex.
    void signatureMatchesOpenssl()
    {
        QFETCH(QString, deviceId);
        const QString ts = QStringLiteral("1700000000123");
        QString joined = QStringLiteral("official") + build::appKey() + deviceId.trimmed() + QStringLiteral("macos") + ts + build::signKey();
        const QByteArray out = runOpenssl({QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-r")}, joined.toUtf8());
        QCOMPARE(QelApi::signature(deviceId, build::appKey(), ts), QString::fromLatin1(out.left(32)));
    }

    void decryptsOpensslVector()
    {
        // A key of this test only, so the build's constant never reaches a command line.
        const QByteArray key = "k-of-this-test!!";
        const QByteArray iv = "iv-of-this-test!";
        const QByteArray plain = "{\"nodes\":[1,2,3],\"text\":\"héllo\"}";
        // openssl takes the key and IV in hex and pads the text itself. The plain text is 33
        // bytes, as é takes two in UTF-8, so it fills three 16-byte blocks with 15 bytes of
        // padding, which decrypt() has to remove. -A keeps the Base64 on one line.
        const QByteArray b64 = runOpenssl({QStringLiteral("enc"), QStringLiteral("-aes-128-cbc"), QStringLiteral("-K"),
                                           QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                                           QString::fromLatin1(iv.toHex()), QStringLiteral("-base64"), QStringLiteral("-A")},
                                          plain);
        QCOMPARE(QelApi::decrypt(QByteArray::fromBase64(b64), key, iv), plain);
        QVERIFY_THROWS_EXCEPTION(std::exception, QelApi::decrypt(QByteArray::fromBase64(b64), "wrong-key-16byte", iv));
    }

    // An answer of the wrong shape gives -2, while a numeric errCode other than zero is passed on
    // as the code. Data that is a non-empty string is taken as enciphered, and deciphered text
    // that is not JSON comes back as a JSON string.
    void decodeEnvelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");          // 0: decoded
        QTest::addColumn<QString>("expected");  // data dump, or the message
        const QByteArray cipherObj = service::OperatorService::encryptText("{\"a\":1}");
        const QByteArray cipherText = service::OperatorService::encryptText("hello");
        QTest::newRow("object data") << QByteArray("{\"errCode\":0,\"data\":{\"x\":1}}") << 0 << "{\"x\":1}";
        // "<absent>" marks a success that carried no data at all, which differs from the empty
        // string two quotes stand for further down.
        QTest::newRow("text zero, no data") << QByteArray("{\"errCode\":\"0\"}") << 0 << "<absent>";
        QTest::newRow("data without errCode") << QByteArray("{\"data\":{}}") << -2 << "Unexpected server response format";
        QTest::newRow("a list") << QByteArray("[1,2]") << -2 << "Unexpected server response format";
        QTest::newRow("not json") << QByteArray("<html>") << -2 << "Unexpected server response format";
        QTest::newRow("business with msg") << QByteArray("{\"errCode\":1001,\"msg\":\"x\"}") << 1001 << "x";
        QTest::newRow("business without msg") << QByteArray("{\"errCode\":1001,\"msg\":\"\"}") << 1001 << "Request failed";
        // An errCode that is not a number gives -2 like a missing one, but the server's own
        // message is kept.
        QTest::newRow("errCode abc") << QByteArray("{\"errCode\":\"abc\",\"msg\":\"m\"}") << -2 << "m";
        QTest::newRow("empty data text") << QByteArray("{\"errCode\":0,\"data\":\"\"}") << 0 << "\"\"";
        QTest::newRow("data not base64") << QByteArray("{\"errCode\":0,\"data\":\"%%%\"}") << -2 << "Failed to decrypt server data";
        QTest::newRow("enciphered object") << QByteArray("{\"errCode\":0,\"data\":\"" + cipherObj + "\"}") << 0 << "{\"a\":1}";
        QTest::newRow("enciphered text") << QByteArray("{\"errCode\":0,\"data\":\"" + cipherText + "\"}") << 0 << "\"hello\"";
    }
    void decodeEnvelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, expected);
        // Served as the answer of a path, so the whole reading of call() runs.
        m_service->setSwitch(QStringLiteral("/api/float_ball"), {.rawBody = body});
        const auto out = test::finish(client(m_token)->api()->call({.path = QStringLiteral("/api/float_ball")}));
        QCOMPARE(out.code, code);
        if (code == 0)
            QCOMPARE(out.value ? QString::fromStdString(out.value->dump()) : QStringLiteral("<absent>"), expected);
        else
            QCOMPARE(out.message, expected);
    }

    // With enciphering switched on in the service, the caller must get the same object as from a
    // plain answer; the uid is that of the user the token was issued for.
    void encipheredAnswerOverTheWire()
    {
        m_service->setEncryptData(true);
        auto out = test::finish(client(m_token)->api()->call({.path = QStringLiteral("/api/get_userinfo")}));
        QCOMPARE(out.code, 0);
        QCOMPARE(QString::fromStdString(out.value->value("uid", "")), QStringLiteral("1001"));
    }

    void pathCheck_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("dot dot") << "/api/../x" << false;
        QTest::newRow("encoded dot dot") << "/api/%2e%2e/x" << false;
        // Decoding once turns %252e into %2e and only the second pass gives a dot, so a check that
        // decodes a single time would let this path through.
        QTest::newRow("double encoded") << "/api/%252e%252e/x" << false;
        // The check covers the query as well as the path: "://" is refused there even though the
        // path itself lies under /api/.
        QTest::newRow("scheme in query") << "/api/x?u=a://b" << false;
        QTest::newRow("other tree") << "/other/path" << false;
        QTest::newRow("no leading slash") << "api/x" << false;
        QTest::newRow("backslash") << "/api/..\\x" << false;
        QTest::newRow("plain") << "/api/x" << true;
    }
    void pathCheck()
    {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        QCOMPARE(QelApi::isAllowedPath(path), allowed);
        if (allowed)
            return;
        // A refused path must fail before anything is sent: no status is reported, no key stays in
        // flight and the service sees no request.
        bool statusCalled = false;
        auto api = client(m_token)->api();
        auto out = test::finish(api->call({.path = path, .method = QStringLiteral("POST"), .onStatus = [&](auto, auto) { statusCalled = true; }}));
        QCOMPARE(out.code, -1);
        QCOMPARE(out.message, QStringLiteral("Endpoint not allowed"));
        QVERIFY(!statusCalled);
        QVERIFY(api->inFlight().isEmpty());
        QCOMPARE(m_service->requests().size(), 0);
    }

    // The thrown code and the pair given to onStatus are separate results. For an HTTP failure the
    // code is the negated status unless the business code has a meaning of its own, while onStatus
    // gets both raw numbers.
    void errors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<service::ServiceSwitch>("sw");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");    // reported to onStatus; 0 = absent
        QTest::addColumn<int>("business");  // reported to onStatus; 0 = absent
        using S = service::ServiceSwitch;
        const QString login = QStringLiteral("/api/login_pwd");
        const QString info = QStringLiteral("/api/get_userinfo");
        QTest::newRow("40015 on login") << login << false << S{.httpStatus = 400, .httpErrCode = 40015} << 40015
                                        << "Account not found in the current environment. Check the account and environment." << 400 << 40015;
        // The same business code as in the row above, but only the login path turns it into the
        // account message; elsewhere it falls back to -400, and onStatus still gets 40015.
        QTest::newRow("40015 elsewhere") << info << true << S{.httpStatus = 400, .httpErrCode = 40015} << -400
                                         << "Service request failed (HTTP 400). Please try again later." << 400 << 40015;
        for (int c : {40042, 40043, 40044, 40045})
            QTest::addRow("line %d", c) << info << true << S{.httpStatus = 400, .httpErrCode = c} << c
                                        << "Your account can't use this route. Please check your membership." << 400 << c;
        // With auth off, a 401 is an ordinary HTTP failure and does not end the session.
        QTest::newRow("401 without auth") << login << false << S{.httpStatus = 401} << -401
                                          << "Service request failed (HTTP 401). Please try again later." << 401 << 401;
        QTest::newRow("500") << info << true << S{.httpStatus = 500} << -500
                             << "Service request failed (HTTP 500). Please try again later." << 500 << 500;
        // The transport succeeded, so the status is 200 and the failure comes from the errCode in
        // the body alone.
        QTest::newRow("business 1001") << info << true << S{.businessCode = 1001, .message = "x"} << 1001 << "x" << 200 << 1001;
        QTest::newRow("business 40064") << info << true << S{.businessCode = 40064} << 40064 << "Request failed" << 200 << 40064;
        QTest::newRow("dropped connection") << info << true << S{.drop = true} << -1
                                            << "Network request failed. Check your network and try again." << 0 << 0;
    }
    void errors()
    {
        QFETCH(QString, path);
        QFETCH(bool, auth);
        QFETCH(service::ServiceSwitch, sw);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(int, business);
        m_service->setSwitch(path, sw);
        MemoryApiSessionStore store;
        store.setAccessToken(m_token);
        test::RecordingToasts toasts;
        // The sink only borrows the toasts object, which lives on the stack, so the deleter does
        // nothing. The callback also holds a plain pointer to the store, which therefore has to
        // outlive the calls.
        std::shared_ptr<ToastSink> sink(&toasts, [](ToastSink*) {});
        auto api = client(m_token, ApiHttpClient::unauthorizedCallback(&store, sink, m_token))->api();
        std::optional<int> gotStatus, gotBusiness;
        auto out = test::finish(api->call({.path = path, .method = QStringLiteral("POST"), .auth = auth,
                                           .onStatus = [&](auto s, auto b) { gotStatus = s; gotBusiness = b; }}));
        QCOMPARE(out.code, code);
        QCOMPARE(out.message, message);
        QCOMPARE(gotStatus.value_or(0), status);
        QCOMPARE(gotBusiness.value_or(0), business);
        // None of these is a session expiry.
        QCOMPARE(store.accessToken(), std::optional<QString>(m_token));
        QVERIFY(toasts.errors.isEmpty());
    }

    void refusedConnectionIsNetworkFailure()
    {
        // The port is read before the service closes; after that nothing listens on it and the
        // connection is refused.
        const quint16 closed = m_service->port();
        m_service->close();
        ApiClientInputs in{QStringLiteral("http://127.0.0.1:%1").arg(closed), m_token, {}, {}, {}, {}};
        auto out = test::finish(ApiHttpClient(in, {}).api()->call({.path = QStringLiteral("/api/vip_types")}));
        QCOMPARE(out.code, -1);
        QCOMPARE(out.message, QStringLiteral("Network request failed. Check your network and try again."));
    }

    // The call runs as a task of its own instead of through finish(), which would block while the
    // test still has to move the clock.
    void timeoutIsNetworkFailure()
    {
        // Installed before the client exists, so that the request's time-out is counted on the
        // fake clock.
        ScopedFakeClock clock;
        // Far longer than the 15 s limit, so the answer cannot come before the time-out.
        m_service->setSwitch(QStringLiteral("/api/vip_types"), {.delayMs = 120000});
        auto api = client(m_token)->api();
        std::optional<test::ApiOutcome> out;
        // Named: the coroutine reads its captures after the statement that started it.
        auto body = [&]() -> QCoro::Task<void> {
            out = test::ApiOutcome{};
            ApiCall call{.path = QStringLiteral("/api/vip_types")};
            try {
                co_await api->call(std::move(call));
            } catch (const QelApiException& e) {
                out->code = e.code();
            }
        };
        auto task = body();
        // The request has to reach the service first; only then is the time-out sure to be
        // running.
        QTRY_COMPARE(m_service->requestCount(QStringLiteral("/api/vip_types")), 1);
        // The time-out runs from the send, and nothing else is waiting before it.
        QCOMPARE(clock->msUntilNextTimer(), std::optional<qint64>(15000));
        clock->advance(14999);
        // One millisecond short of the limit the call must still be waiting; the next step
        // completes the 15,000 ms.
        QVERIFY(!task.isReady());
        clock->advance(1);
        QTRY_VERIFY(task.isReady());
        QCOMPARE(out->code, -1);
    }

    // Both calls are started before either is awaited, so both are answered with an expiry of the
    // same token. Each caller gets its error, but the stored session is cleared and the toast
    // shown only once, and the expiring mark is taken back at the end.
    void concurrentExpiryResetsOnce()
    {
        MemoryApiSessionStore store;
        store.setAccessToken(m_token);
        store.setUserId(QStringLiteral("1001"));
        test::RecordingToasts toasts;
        std::shared_ptr<ToastSink> sink(&toasts, [](ToastSink*) {});
        auto api = client(m_token, ApiHttpClient::unauthorizedCallback(&store, sink, m_token))->api();
        m_service->setSwitch(QStringLiteral("/api/get_userinfo"), {.businessCode = 3, .message = "expired"});
        m_service->setSwitch(QStringLiteral("/api/checkin_status"), {.businessCode = 3, .message = "expired"});
        auto a = api->call({.path = QStringLiteral("/api/get_userinfo")});
        auto b = api->call({.path = QStringLiteral("/api/checkin_status")});
        QCOMPARE(test::finish(std::move(a)).code, 3);
        QCOMPARE(test::finish(std::move(b)).code, 3);
        QCOMPARE(toasts.errors, QStringList{QStringLiteral("Session expired, please login again")});
        QCOMPARE(store.accessToken(), std::nullopt);
        QCOMPARE(store.userId(), std::nullopt);
        QCOMPARE(api->token, std::nullopt);
        QVERIFY(!api->expiring());
    }

    // The callback was made for m_token, but the store already holds another token from a later
    // sign-in. The late 401 still fails its own call, yet must neither clear the newer session nor
    // show a toast.
    void expiryLeavesNewerLoginAlone()
    {
        MemoryApiSessionStore store;
        store.setAccessToken(QStringLiteral("newer"));
        test::RecordingToasts toasts;
        std::shared_ptr<ToastSink> sink(&toasts, [](ToastSink*) {});
        auto api = client(m_token, ApiHttpClient::unauthorizedCallback(&store, sink, m_token))->api();
        m_service->setSwitch(QStringLiteral("/api/get_userinfo"), {.httpStatus = 401});
        QCOMPARE(test::finish(api->call({.path = QStringLiteral("/api/get_userinfo")})).code, -401);
        QCOMPARE(store.accessToken(), std::optional<QString>(QStringLiteral("newer")));
        QVERIFY(toasts.errors.isEmpty());
    }

    // The absent token of the callback matches the absent token of the store, so this counts as
    // the same session: the leftover user id is cleared and the toast appears.
    void unauthorizedWithoutTokenStillExpires()
    {
        MemoryApiSessionStore store;
        store.setUserId(QStringLiteral("1001"));
        test::RecordingToasts toasts;
        std::shared_ptr<ToastSink> sink(&toasts, [](ToastSink*) {});
        auto api = client(std::nullopt, ApiHttpClient::unauthorizedCallback(&store, sink, std::nullopt))->api();
        // The service itself answers 401 to a missing token.
        QCOMPARE(test::finish(api->call({.path = QStringLiteral("/api/get_userinfo")})).code, -401);
        QCOMPARE(store.userId(), std::nullopt);
        QCOMPARE(toasts.errors.size(), 1);
    }

    // A QCoro task runs at once up to its first suspension, so the first call has its key
    // registered before the second begins. The second is then refused with -3 inside the client,
    // which is why the service counts one request.
    void sameMutationTwiceAtOnce()
    {
        auto api = client(m_token)->api();
        const Json body{{"oid", "o1"}};
        // Holds just one request: the first stays open until releaseHeld(), and the repeat further
        // down is answered straight away.
        m_service->setSwitch(QStringLiteral("/api/order_query"), {.hold = true, .times = 1});
        auto first = api->call({.path = QStringLiteral("/api/order_query"), .method = QStringLiteral("POST"), .body = body});
        auto second = api->call({.path = QStringLiteral("/api/order_query"), .method = QStringLiteral("POST"), .body = body});
        const auto dup = test::finish(std::move(second));
        QCOMPARE(dup.code, -3);
        QCOMPARE(dup.message, QStringLiteral("Request is already in progress"));
        QTRY_COMPARE(m_service->heldCount(), 1);
        m_service->releaseHeld();
        QCOMPARE(test::finish(std::move(first)).code, 1004);  // the service knows no such order
        QCOMPARE(m_service->requestCount(QStringLiteral("/api/order_query")), 1);
        // Once the first has ended the same request may go again.
        QCOMPARE(test::finish(api->call({.path = QStringLiteral("/api/order_query"), .method = QStringLiteral("POST"), .body = body})).code, 1004);
        QVERIFY(api->inFlight().isEmpty());
        // The key joins method, path and two further parts that read null when absent; the method
        // defaults to GET.
        QCOMPARE(QelApi::dedupKey({.path = QStringLiteral("/api/login_out"), .mutation = true}), QStringLiteral("GET:/api/login_out:null:null"));
    }

    // Two equal GETs both reach the service. With mutation set a GET is guarded like a POST, and
    // the second one gets -3.
    void getsAreNotDeduplicatedUnlessMutation()
    {
        auto api = client(m_token)->api();
        // Keeps the first marked call in progress long enough for the second to meet it.
        m_service->setSwitch(QStringLiteral("/api/checkin_bonus"), {.delayMs = 100, .times = 1});
        auto a = api->call({.path = QStringLiteral("/api/vip_types")});
        auto b = api->call({.path = QStringLiteral("/api/vip_types")});
        auto m1 = api->call({.path = QStringLiteral("/api/checkin_bonus"), .mutation = true});
        auto m2 = api->call({.path = QStringLiteral("/api/checkin_bonus"), .mutation = true});
        QCOMPARE(test::finish(std::move(m2)).code, -3);
        QCOMPARE(test::finish(std::move(a)).code, 0);
        QCOMPARE(test::finish(std::move(b)).code, 0);
        QCOMPARE(test::finish(std::move(m1)).code, 0);
        QCOMPARE(m_service->requestCount(QStringLiteral("/api/vip_types")), 2);
    }

    void identityHeaders_data()
    {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("bearer");
        QTest::newRow("token sent") << true << "tok" << true;
        QTest::newRow("auth off") << false << "tok" << false;
        QTest::newRow("empty token") << true << "" << false;
    }
    // The outcome of the call does not matter here, only the headers the service recorded. The
    // clock is fixed so that the timestamp header, and the signature made from it, can be compared
    // exactly.
    void identityHeaders()
    {
        QFETCH(bool, auth);
        QFETCH(QString, token);
        QFETCH(bool, bearer);
        ScopedFakeClock clock(1700000000555);
        auto api = client(token, nullptr, "")->api();
        test::finish(api->call({.path = QStringLiteral("/api/vip_types"), .auth = auth}));
        QCOMPARE(m_service->requests().size(), 1);
        const auto& r = m_service->requests().first();
        QCOMPARE(r.header("authorization"), bearer ? QByteArray("Bearer tok") : QByteArray());
        QCOMPARE(r.header("x-app-ts"), QByteArray("1700000000555"));
        QCOMPARE(r.header("x-app-platform"), QByteArray("macos"));
        QCOMPARE(r.header("x-app-ad-channel"), QByteArray("official"));
        QCOMPARE(r.header("x-app-lang"), QByteArray("en"));
        QCOMPARE(r.header("user-agent"), QByteArray("MacOs14.0"));
        // header() reads the same for a missing header and an empty one, so the names are searched
        // to prove that the header is sent even with an empty device id.
        bool hasDeviceId = false;
        for (const auto& h : r.headers)
            hasDeviceId = hasDeviceId || h.first.compare("x-app-device-id", Qt::CaseInsensitive) == 0;
        QVERIFY(hasDeviceId);
        QCOMPARE(QString::fromLatin1(r.header("x-app-sg")), service::OperatorService::expectedSignature(QString(), QStringLiteral("1700000000555")));
    }

    // In redirect mode the client does not follow the 302 but returns its target as {"url": ...}
    // with code 0, and onStatus still gets 302.
    void redirectMode()
    {
        auto api = client(m_token)->api();
        std::optional<int> status;
        auto out = test::finish(api->call({.path = QStringLiteral("/api/redirect/quick-start"), .allowRedirect = true,
                                           .onStatus = [&](auto s, auto) { status = s; }}));
        QCOMPARE(out.code, 0);
        QCOMPARE(QString::fromStdString(out.value->at("url").get<std::string>()), m_service->baseUrl() + QStringLiteral("/hop/0"));
        QCOMPARE(status, std::optional<int>(302));
        // The switch sends a bare 302 with no location, which counts as a malformed answer (-2)
        // and not as an HTTP failure.
        m_service->setSwitch(QStringLiteral("/api/redirect/x"), {.httpStatus = 302});
        out = test::finish(api->call({.path = QStringLiteral("/api/redirect/x"), .allowRedirect = true}));
        QCOMPARE(out.code, -2);
        QCOMPARE(out.message, QStringLiteral("Redirect response is missing a location"));
        // Without redirect mode a 3xx is an HTTP failure.
        QCOMPARE(test::finish(api->call({.path = QStringLiteral("/api/redirect/quick-start")})).code, -302);
    }

    // request() returns the failure as a value instead of throwing, with the code and message of
    // the service unchanged. The typed form passes the data through the given reader, here
    // max_devices, which is 3.
    void runGivesResponseFailures()
    {
        auto c = client(m_token);
        m_service->setSwitch(QStringLiteral("/api/device_list"), {.businessCode = 5, .message = "m"});
        auto r = QCoro::waitFor(c->request(QStringLiteral("/api/device_list"), HttpMethod::get));
        QVERIFY(!r);
        QCOMPARE(r.error(), ResponseFailure::api(5, QStringLiteral("m")));
        QCOMPARE(r.error().toString(), QStringLiteral("ResponseFailure.api(code: 5, message: m)"));
        auto typed = QCoro::waitFor(c->request<int>(QStringLiteral("/api/device_rule"), HttpMethod::get, std::nullopt,
                                                    [](const Json& j) { return int(api::integer(api::member(j, "max_devices"))); }));
        QCOMPARE(typed.value(), std::optional<int>(3));
    }

    // The readers never fail on a wrong type but fall back. Text is parsed as a number, also in
    // hex, so "-0x1f" gives -31. A fraction is not cut, so 12.5 gives the fallback 7, and true is
    // not taken as 1.
    void lenientReaders()
    {
        QCOMPARE(api::integer(Json("12")), 12);
        QCOMPARE(api::integer(Json("-0x1f")), -31);
        QCOMPARE(api::integer(Json(12.5), 7), 7);
        QCOMPARE(api::integer(Json(true), 7), 7);
        QCOMPARE(api::integer(nullptr, 7), 7);
        QCOMPARE(api::string(nullptr), QString());
        QCOMPARE(api::string(Json(5)), QStringLiteral("5"));
        QCOMPARE(api::string(Json(true)), QStringLiteral("true"));
        QVERIFY(api::object(Json::array()) == Json::object());
        // An element that is not an object becomes an empty object instead of being dropped, so
        // the list keeps its length and positions; a value that is no list gives an empty one.
        QVERIFY(api::objects(Json::array({1, Json{{"a", 1}}})) == Json::array({Json::object(), Json{{"a", 1}}}));
        QVERIFY(api::objects(Json("x")) == Json::array());
    }
};

// Sockets, timers and processes need an event loop but no window, so a core application is enough
// and the test runs without a display.
QTEST_GUILESS_MAIN(ApiTest)
#include "tst_api.moc"
