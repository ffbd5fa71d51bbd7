// HTTP clients over loopback: the desktop transport through a counting proxy,
// the retry schedule on the fake clock, the proxy with direct fallback,
// downloads with credentials and cancellation, verified HTTPS, and the
// rebuild of the application client.

#include "../api/api_test_support.h"
#include "core/api/build_settings.h"
#include "core/network/api_http_client.h"
#include "core/network/desktop_transport.h"
#include "core/network/http_client_provider.h"
#include "foundation/utils/clock.h"
#include "service/counting_proxy.h"
#include "service/operator_service.h"
#include "service/test_certificate.h"
#include "vpn_core/core/http_client/cancel_token.h"
#include "vpn_core/core/http_client/core_http_client.h"
#include "vpn_core/core/http_client/test_trust.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qel;

namespace {

// The outcome of one request. Tests wait for done and then read response or error, of which
// exactly one is set.
struct Settled {
    bool done = false;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
};

// Both parameters are taken by value, so the coroutine's own frame keeps the task and the result
// alive after start() has returned.
QCoro::Task<void> settleInto(QCoro::Task<HttpResponse> task, std::shared_ptr<Settled> out)
{
    try {
        out->response = co_await std::move(task);
    } catch (const HttpError& e) {
        // Only HttpError is turned into a result. Any other exception skips the last line, so done
        // stays false and the waiting test times out.
        out->error = e;
    }
    out->done = true;
}

// Lets a test go on while a request runs. A QCoro task starts at once and goes on when its handle
// is dropped, so the returned task need not be kept; the caller polls the shared result while the
// event loop runs.
std::shared_ptr<Settled> start(QCoro::Task<HttpResponse> task)
{
    auto out = std::make_shared<Settled>();
    settleInto(std::move(task), out);
    return out;
}

}  // namespace

// Every test gets a fresh service, so request counts start at zero. The proxy flag is global to
// the process and is therefore reset both before and after each test.
class HttpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;

private slots:
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        // If the service cannot start, the check fails in init and Qt Test skips the test
        // function, so no test runs without a service.
        QVERIFY(m_service->start());
        setDesktopHttpViaLocalProxy(false);
    }
    void cleanup()
    {
        m_service.reset();
        setDesktopHttpViaLocalProxy(false);
    }

    void desktopTransportFollowsFlag_data()
    {
        QTest::addColumn<bool>("viaProxy");
        QTest::newRow("connected: local proxy") << true;
        QTest::newRow("disconnected: direct") << false;
    }
    void desktopTransportFollowsFlag()
    {
        QFETCH(bool, viaProxy);
        service::CountingProxy proxy;
        // The client looks for the local proxy on this fixed port, so the test needs it to be
        // free. The proxy listens in the direct case too: a count of 0 then means it was passed
        // by, not that it was unreachable.
        QVERIFY(proxy.start(kLocalProxyPort));
        setDesktopHttpViaLocalProxy(viaProxy);
        const ApiClientInputs inputs{m_service->baseUrl(), std::nullopt, {}, {}, {}, {}};
        ApiHttpClient client(inputs, nullptr);
        QCOMPARE(test::finish(client.api()->call({.path = QStringLiteral("/api/vip_types")})).code, 0);
        QCOMPARE(proxy.count(), viaProxy ? 1 : 0);
        QCOMPARE(m_service->requests().size(), 1);
        // A request sent through an HTTP proxy names the full URL in its request line, a direct
        // one only the path. This lets the service itself confirm the way taken.
        QCOMPARE(m_service->requests().first().viaAbsoluteTarget, viaProxy);
    }

    void switchingTransportLetsRunningRequestFinish()
    {
        service::CountingProxy proxy;
        QVERIFY(proxy.start(kLocalProxyPort));
        const ApiClientInputs inputs{m_service->baseUrl(), std::nullopt, {}, {}, {}, {}};
        ApiHttpClient client(inputs, nullptr);
        // With times at 1 only the first request is held; the one sent after the switch is
        // answered normally.
        m_service->setSwitch(QStringLiteral("/api/vip_types"), {.hold = true, .times = 1});
        auto running = client.api()->call({.path = QStringLiteral("/api/vip_types")});
        // The request must have reached the service before the transport changes; otherwise it
        // could still be sent through the new one.
        QTRY_COMPARE(m_service->heldCount(), 1);
        // The flag is set before the reset, so the transport used afterwards is chosen with the
        // new value.
        setDesktopHttpViaLocalProxy(true);
        client.resetDesktopTransport();
        // A request already on its way (a connection report sent as the
        // tunnel comes up) is not thrown away with the old transport.
        m_service->releaseHeld();
        QCOMPARE(test::finish(std::move(running)).code, 0);
        // The held request finished on the direct connection it began on, so the proxy has seen
        // nothing yet.
        QCOMPARE(proxy.count(), 0);
        // Later requests take the proxy.
        QCOMPARE(test::finish(client.api()->call({.path = QStringLiteral("/api/vip_types")})).code, 0);
        QCOMPARE(proxy.count(), 1);
    }

    // A request still out when the fake clock it started on ends (a test's
    // harness going away) finishes without touching that clock.
    void requestOutlivesItsClock()
    {
        // Held by a pointer and not as a ScopedFakeClock, because the clock has to end in the
        // middle of the test while the request is still out.
        auto clock = std::make_unique<FakeClock>();
        Clock::setInstance(clock.get());
        // Limits, so the request keeps timers on the clock while it waits.
        HttpEngine engine({.baseUrl = QUrl(m_service->baseUrl()), .connectTimeoutMs = 20'000, .receiveTimeoutMs = 20'000});
        m_service->setSwitch(QStringLiteral("/api/vip_types"), {.hold = true, .times = 1});
        // Unsigned, so refused; the answer arriving is what counts.
        auto out = start(engine.send({.path = QStringLiteral("/api/vip_types"), .acceptMax = 499}));
        QTRY_COMPARE(m_service->heldCount(), 1);
        // The connect and receive limits are 20,000 ms and the fake time never moves, so the clock
        // ends with the request still waiting. The answer released afterwards has to be handled
        // without it.
        clock.reset();
        Clock::setInstance(nullptr);
        m_service->releaseHeld();
        QTRY_VERIFY(out->done);
        // acceptMax is 499, so the refusal with 403 arrives as a response and not as an error.
        QVERIFY2(out->response, out->error ? qPrintable(out->error->message()) : "");
        QCOMPARE(out->response->status, 403);
    }

    // attempts counts all requests, the first included: one plus three retries makes 4.
    void retrySchedule_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        QTest::newRow("503 is retried three times") << 503 << 4;
        QTest::newRow("404 is not retried") << 404 << 1;
    }
    void retrySchedule()
    {
        QFETCH(int, status);
        QFETCH(int, attempts);
        // Installed before the client is made, so the waits between attempts are armed on this
        // clock and real time plays no part in them.
        ScopedFakeClock clock;
        m_service->setSwitch(QStringLiteral("/hop/0"), {.httpStatus = status});
        CoreHttpClient client(QStringLiteral("QEL test"));
        QTemporaryDir dir;
        auto out = start(client.download(QUrl(m_service->baseUrl() + QStringLiteral("/hop/0")), dir.filePath(QStringLiteral("f"))));
        auto seen = [&] { return m_service->requestCount(QStringLiteral("/hop/0")); };
        QTRY_COMPARE(seen(), 1);
        // One wait for each retry, growing by a second. The loop reads waits[retry - 1], so a row
        // in the table may ask for at most 4 attempts unless this array grows too.
        const qint64 waits[] = {1000, 2000, 3000};
        for (int retry = 1; retry < attempts; ++retry) {
            // The client arms its wait once the failed answer is in; time moves only then.
            QTRY_COMPARE(clock->msUntilNextTimer(), std::optional<qint64>(waits[retry - 1]));
            // Stops one millisecond short to show that nothing is sent early, then adds the last
            // one. For the first retry that is 999 ms with one request seen, then 1000 ms with
            // two. The new request crosses a real socket, so it is awaited.
            clock->advance(waits[retry - 1] - 1);
            QCOMPARE(seen(), retry);
            clock->advance(1);
            QTRY_COMPARE(seen(), retry + 1);
        }
        QTRY_VERIFY(out->done);
        QVERIFY(out->error);
        // Both rows end with the same kind of error; the status keeps the last answer, whether or
        // not it was retried.
        QCOMPARE(out->error->kind(), HttpError::Kind::BadResponse);
        QCOMPARE(out->error->status(), std::optional<int>(status));
        // Nothing is left to send again.
        QCOMPARE(clock->msUntilNextTimer(), std::nullopt);
        QCOMPARE(seen(), attempts);
    }

    void downloadCredentialsAndFile_data()
    {
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QByteArray>("authorization");
        // The expected header encodes the text "user:p%40ss" as it stands. Decoding %40 to @ first
        // would give another Base64 value and fail the comparison.
        QTest::newRow("user and password as written") << "user:p%40ss@" << QByteArray("Basic " + QByteArray("user:p%40ss").toBase64());
        QTest::newRow("no user information") << "" << QByteArray();
    }
    void downloadCredentialsAndFile()
    {
        QFETCH(QString, userInfo);
        QFETCH(QByteArray, authorization);
        CoreHttpClient client(QStringLiteral("QEL test"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("profile.json"));
        // The user information already ends in "@", or is empty, so it can be put straight before
        // the host. arg() applies only to the last literal and fills in the port.
        auto out = start(client.download(QUrl(QStringLiteral("http://") + userInfo + QStringLiteral("127.0.0.1:%1/hop/0").arg(m_service->port())), file));
        QTRY_VERIFY(out->done);
        QVERIFY(!out->error);
        QCOMPARE(m_service->requests().first().header("authorization"), authorization);
        QCOMPARE(m_service->requests().first().header("user-agent"), QByteArray("QEL test"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The body must have reached the named file in full by the time the task is done.
        QCOMPARE(f.readAll(), QByteArray("final"));
    }

    // Cancels while the service holds the request. That must end the download as Cancel, arm no
    // retry on the fake clock and leave no file behind.
    void cancelledDownloadIsNotRetried()
    {
        ScopedFakeClock clock;
        m_service->setSwitch(QStringLiteral("/hop/0"), {.hold = true});
        CoreHttpClient client(QStringLiteral("QEL test"));
        QTemporaryDir dir;
        auto cancel = std::make_shared<CancelToken>();
        auto out = start(client.download(QUrl(m_service->baseUrl() + QStringLiteral("/hop/0")), dir.filePath(QStringLiteral("f")), cancel));
        // Waits until the request is really out, so the token stops a running transfer and not one
        // that has yet to begin.
        QTRY_COMPARE(m_service->heldCount(), 1);
        cancel->cancel();
        QTRY_VERIFY(out->done);
        QVERIFY(out->error);
        QCOMPARE(out->error->kind(), HttpError::Kind::Cancel);
        // No retry is waiting.
        QCOMPARE(clock->msUntilNextTimer(), std::nullopt);
        QCOMPARE(m_service->requests().size(), 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("f"))));
    }

    void proxyPortFallsBackToDirect()
    {
        CoreHttpClient client(QStringLiteral("QEL test"));
        QTemporaryDir dir;
        // Nobody listens on the port of a closed server: the download goes direct.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            // The system picks a free port, which is noted before the probe closes at the end of
            // this block. That gives a port where a connection is refused at once.
            closedPort = probe.serverPort();
        }
        client.setProxyPort(closedPort);
        auto direct = start(client.download(QUrl(m_service->baseUrl() + QStringLiteral("/hop/0")), dir.filePath(QStringLiteral("a"))));
        QTRY_VERIFY(direct->done);
        QVERIFY(!direct->error);
        QVERIFY(!m_service->requests().last().viaAbsoluteTarget);
        // A listening proxy is used.
        service::CountingProxy proxy;
        // Port 0 lets the system choose, since this client is told the port and does not rely on
        // the fixed one.
        QVERIFY(proxy.start(0));
        // The same client is used again, so a changed port has to take effect for the next
        // download.
        client.setProxyPort(proxy.serverPort());
        auto proxied = start(client.download(QUrl(m_service->baseUrl() + QStringLiteral("/hop/0")), dir.filePath(QStringLiteral("b"))));
        QTRY_VERIFY(proxied->done);
        QVERIFY(!proxied->error);
        QCOMPARE(proxy.count(), 1);
        QVERIFY(m_service->requests().last().viaAbsoluteTarget);
    }

    void httpsIsVerified()
    {
        QTemporaryDir dir;
        QString error;
        // The certificate is made for this run, so nothing on the machine trusts it beforehand;
        // the first request must fail for that reason.
        const auto cert = service::TestCertificate::generate(dir.path(), &error);
        QVERIFY2(cert.isValid(), qPrintable(error));
        service::OperatorService secure;
        QVERIFY(secure.start(0, cert.certificate, cert.key));
        HttpEngine engine(HttpEngineOptions{.baseUrl = QUrl(secure.baseUrl())});
        auto untrusted = start(engine.send(HttpRequest{.path = QStringLiteral("/hop/0")}));
        QTRY_VERIFY(untrusted->done);
        QVERIFY(untrusted->error);
        QCOMPARE(untrusted->error->kind(), HttpError::Kind::BadCertificate);

        TestTrust::setCertificates({cert.certificate});
        // A new engine is used for the second attempt, so the result does not depend on an engine
        // that has already refused this certificate.
        HttpEngine fresh(HttpEngineOptions{.baseUrl = QUrl(secure.baseUrl())});
        auto trusted = start(fresh.send(HttpRequest{.path = QStringLiteral("/hop/0")}));
        QTRY_VERIFY(trusted->done);
        // The trusted list is global. It is emptied before the next checks, because a failing
        // QVERIFY returns at once and would leave the certificate trusted for later tests.
        TestTrust::setCertificates({});
        QVERIFY(!trusted->error);
        QCOMPARE(trusted->response->body, QByteArray("final"));
    }

    void clientRebuiltOnInputs()
    {
        ProviderContainer container;
        const QString base = m_service->baseUrl();
        container.overrideWith(apiEnvironmentProvider, [base](Ref&) {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{.baseAddress = base});
        });
        container.overrideWith(apiSessionStoreProvider,
                               [](Ref&) -> ApiSessionStore* { return new MemoryApiSessionStore(); });
        // The cast holds only because the override above returns a MemoryApiSessionStore; change
        // both together.
        auto* store = static_cast<MemoryApiSessionStore*>(container.read(apiSessionStoreProvider));
        store->setAccessToken(QStringLiteral("tok"));
        auto first = container.read(httpClientProvider)->client();
        QCOMPARE(first->api()->token, std::optional<QString>(QStringLiteral("tok")));
        store->setUserId(QStringLiteral("1001"));
        QCOMPARE(container.read(httpClientProvider)->client(), first);  // the user id is no input
        // The access token is an input of the client, so clearing it makes the next read return a
        // different client, whose requests carry no authorization header.
        store->setAccessToken(std::nullopt);
        auto second = container.read(httpClientProvider)->client();
        QVERIFY(second != first);
        QCOMPARE(test::finish(second->api()->call({.path = QStringLiteral("/api/vip_types")})).code, 0);
        QCOMPARE(m_service->requests().last().header("authorization"), QByteArray());
    }

    void firstBaseAddressUntilDomainCheck()
    {
        ProviderContainer container;
        // The environment is left empty, with no base address chosen yet, so the client has to
        // fall back to the first address built in.
        container.overrideWith(apiEnvironmentProvider, [](Ref&) { return new ValueHolder<ApiEnvironment>(); });
        QCOMPARE(container.read(httpClientProvider)->client()->api()->engine()->options().baseUrl,
                 QUrl(build::apiBaseAddresses().first()));
    }
};

// These tests need an event loop and the network but no windows, so a QCoreApplication is enough
// and no display is required.
QTEST_GUILESS_MAIN(HttpTest)
#include "tst_http.moc"
