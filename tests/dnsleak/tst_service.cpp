// DNS leak tests against the local service playing both public services:
// the geolocation answer over HTTPS, the resolver echo over plain HTTP under
// a fresh label, both at once, through the tunnel's local proxy when the
// desktop transport says so; failures become "network" or "incomplete"; the
// page's holder drops the outcome of a test that ends after it was released.

#include "core/dns_leak_test/dns_leak_test_notifier.h"
#include "core/network/desktop_transport.h"
#include "service/counting_proxy.h"
#include "service/operator_service.h"
#include "service/test_certificate.h"
#include "support/await.h"
#include "vpn_core/core/http_client/http_engine.h"
#include "vpn_core/core/http_client/test_trust.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

using Outcome = std::expected<DnsLeakTestResult, QString>;

// The outer optional is empty while the test still runs; the inner expected then tells success
// from an error code. So `running->outcome` asks whether it ended and `*running->outcome` asks
// whether it ended well.
struct Running {
    std::optional<Outcome> outcome;
};

// Coroutine parameters are copied into its frame, so the shared slot stays valid even if the
// caller has already returned. The repository is a plain pointer and has to outlive the run.
QCoro::Task<void> runInto(DnsLeakTestRepository* repository, std::shared_ptr<Running> out)
{
    out->outcome = co_await repository->performDnsLeakTest();
}

// The task is dropped on purpose: a QCoro task starts at once and goes on after its Task object is
// gone. The caller follows it through the returned slot while the event loop turns.
std::shared_ptr<Running> start(DnsLeakTestRepository& repository)
{
    auto out = std::make_shared<Running>();
    runInto(&repository, out);
    return out;
}

Outcome runOnce(DnsLeakTestRepository& repository) { return test::await(repository.performDnsLeakTest()); }

// The fresh label of an echo request's Host header.
QString labelOf(const service::ServiceRequest& request)
{
    // Exactly 32 lowercase hex digits count as a label, and the port must follow because the Host
    // header carries a port that is not the default one. Anything else gives an empty string,
    // which the tests read as "no fresh label".
    static const QRegularExpression form(QStringLiteral("^([0-9a-f]{32})\\.dnsleak\\.localhost:\\d+$"));
    const auto match = form.match(QString::fromUtf8(request.header("host")));
    return match.hasMatch() ? match.captured(1) : QString();
}

// This is a reference into the service's live data, so assigning through it changes what the next
// request is answered with.
Json& leakWorld(service::OperatorService& s) { return s.world().data()["dns_leak"]; }

}  // namespace

// Each test function gets two fresh services from init(), so request counts start from zero; only
// the certificate is shared by the whole run.
class TstService : public QObject {
    Q_OBJECT

    QTemporaryDir m_certDir;
    service::TestCertificate m_cert;
    std::unique_ptr<service::OperatorService> m_geo;
    std::unique_ptr<service::OperatorService> m_echo;

    // The ports are read from the running services, so this may be called only between init() and
    // cleanup(). It is built anew at each call because the ports can differ from one test to the
    // next.
    DnsLeakTestEndpoints endpoints() const
    {
        return DnsLeakTestEndpoints{QUrl(m_geo->baseUrl()),
                                    QUrl(QStringLiteral("http://dnsleak.localhost:%1").arg(m_echo->port())),
                                    QStringLiteral("127.0.0.1")};
    }

    // Counts only requests for the echo path, so a request for another path would not disturb the
    // expected numbers.
    QList<service::ServiceRequest> echoRequests() const
    {
        QList<service::ServiceRequest> out;
        for (const auto& r : m_echo->requests())
            if (r.path == u"/json")
                out << r;
        return out;
    }

private slots:
    void initTestCase()
    {
        QString error;
        m_cert = service::TestCertificate::generate(m_certDir.path(), &error);
        QVERIFY2(m_cert.isValid(), qPrintable(error));
        // The geolocation service presents this certificate over HTTPS, so the client has to trust
        // it before the first test function runs.
        TestTrust::setCertificates({m_cert.certificate});
    }

    void init()
    {
        // The route switch is process-wide, so each test starts from the direct route whatever ran
        // before it.
        setDesktopHttpViaLocalProxy(false);
        m_geo = std::make_unique<service::OperatorService>();
        m_echo = std::make_unique<service::OperatorService>();
        // The certificate and key make the geolocation service speak HTTPS; the echo service is
        // started without them and speaks plain HTTP.
        QVERIFY(m_geo->start(0, m_cert.certificate, m_cert.key));
        QVERIFY(m_echo->start());
    }

    void cleanup()
    {
        // Repeated here because a failed check returns from the test function at once and would
        // skip that test's own reset.
        setDesktopHttpViaLocalProxy(false);
        m_geo.reset();
        m_echo.reset();
    }

    void answersAreJudged()
    {
        DnsLeakTestRepository repository(endpoints());
        // With the services' default data the user and the resolver are both in Germany, so this
        // run must report no leak.
        const Outcome same = runOnce(repository);
        QVERIFY2(same, qPrintable(same ? QString() : same.error()));
        QVERIFY(!same->isLeak);
        QCOMPARE(same->userIp, QStringLiteral("203.0.113.24"));
        QCOMPARE(same->userCountry, QStringLiteral("Germany"));
        // The resolver entry carries the code DE when its country is the user's own; the French
        // resolver further down is expected without a code.
        const DnsServer expected{QStringLiteral("198.51.100.53"), QStringLiteral("Germany"), QStringLiteral("DE"),
                                 QStringLiteral("Example Net"), true};
        QCOMPARE(same->dnsServers, QList<DnsServer>{expected});
        // One run asks each service exactly once, with no retry and no second look-up.
        QCOMPARE(m_geo->requests().size(), 1);
        QCOMPARE(m_geo->requests().constFirst().path, QStringLiteral("/"));
        QVERIFY(m_geo->requests().constFirst().secure);
        QCOMPARE(echoRequests().size(), 1);
        QVERIFY(!labelOf(echoRequests().constFirst()).isEmpty());

        // Only the echo's text changes: the country before the dash becomes France while the user
        // stays in Germany, and that difference is what makes the same repository now report a
        // leak.
        leakWorld(*m_echo)["echo"]["geo"] = "France - Other Net";
        const Outcome other = runOnce(repository);
        QVERIFY(other);
        QVERIFY(other->isLeak);
        QCOMPARE(other->dnsServers.constFirst().country, QStringLiteral("France"));
        QCOMPARE(other->dnsServers.constFirst().countryCode, std::nullopt);
    }

    // Each test asks under a label of its own, so no resolver answers from its cache.
    void everyTestHasItsOwnLabel()
    {
        // Both runs share one repository, so the check fails if the label is made once per
        // repository and not once per test.
        DnsLeakTestRepository repository(endpoints());
        QVERIFY(runOnce(repository));
        QVERIFY(runOnce(repository));
        const auto requests = echoRequests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(!labelOf(requests[0]).isEmpty());
        QVERIFY(labelOf(requests[0]) != labelOf(requests[1]));

        // The URL builder is also checked without a request. QUrl keeps the port apart from the
        // host, so this pattern ends at "localhost" where labelOf() expects a port as well.
        const QUrl url = DnsLeakTestRepository::resolverUrl(endpoints());
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        QCOMPARE(url.path(), QStringLiteral("/json"));
        QCOMPARE(url.port(), int(m_echo->port()));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.dnsleak\\.localhost$")).match(url.host()).hasMatch());
    }

    // The echo is asked while the geolocation answer is still out.
    void bothRequestsAreUnderWayTogether()
    {
        m_geo->setSwitch(QStringLiteral("/"), service::ServiceSwitch{.hold = true});
        DnsLeakTestRepository repository(endpoints());
        auto running = start(repository);
        QTRY_COMPARE(m_geo->heldCount(), 1);
        QTRY_COMPARE(echoRequests().size(), 1);
        // The echo has been asked, yet there is no outcome, since the run needs the geolocation
        // answer too.
        QVERIFY(!running->outcome);
        m_geo->releaseHeld();
        QTRY_VERIFY(running->outcome);
        // The line above shows that the run ended; this dereference looks at the expected inside
        // and shows that it succeeded.
        QVERIFY(*running->outcome);
    }

    // Five faults for each of two services give ten rows, and three special ones make thirteen.
    // "network" covers a bad status, a redirect or a broken connection; "incomplete" covers an
    // answer that arrived but lacks usable data.
    void failures_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        for (const char* service : {"geo", "echo"}) {
            const QString s = QString::fromLatin1(service);
            QTest::addRow("%s HTTP 500", service) << s << "status 500" << "network";
            QTest::addRow("%s redirect", service) << s << "status 302" << "network";
            QTest::addRow("%s dropped", service) << s << "drop" << "network";
            QTest::addRow("%s text body", service) << s << "text" << "incomplete";
            QTest::addRow("%s JSON that is no object", service) << s << "array" << "incomplete";
        }
        // These three faults make sense for one service only, so they stand outside the loop.
        QTest::newRow("echo without dns") << "echo" << "no dns" << "incomplete";
        QTest::newRow("geo success false") << "geo" << "refused" << "incomplete";
        QTest::newRow("geo not listening") << "geo" << "closed" << "network";
    }

    void failures()
    {
        QFETCH(QString, service);
        QFETCH(QString, fault);
        QFETCH(QString, code);
        service::OperatorService& s = service == u"geo" ? *m_geo : *m_echo;
        const QString path = service == u"geo" ? QStringLiteral("/") : QStringLiteral("/json");
        // Taken before the fault is applied, so that the "closed" row still aims at the port the
        // geolocation service has just given up.
        DnsLeakTestEndpoints where = endpoints();
        // "status " is seven characters long, so mid(7) of "status 302" leaves "302". The Location
        // header is set for 500 as well, but it has a meaning only for the redirect.
        if (fault.startsWith(u"status "))
            s.setSwitch(path, service::ServiceSwitch{.httpStatus = fault.mid(7).toInt(), .location = QStringLiteral("/")});
        else if (fault == u"drop")
            s.setSwitch(path, service::ServiceSwitch{.drop = true});
        else if (fault == u"text")
            leakWorld(s)[service.toStdString()] = "203.0.113.24 Germany";
        else if (fault == u"array")
            s.setSwitch(path, service::ServiceSwitch{.rawBody = QByteArray("[1, 2]")});
        else if (fault == u"no dns")
            s.setSwitch(path, service::ServiceSwitch{.rawBody = QByteArray(R"({"ip": "198.51.100.53"})")});
        else if (fault == u"refused")
            leakWorld(s)["geo"]["success"] = false;
        else if (fault == u"closed")
            m_geo->close();

        DnsLeakTestRepository repository(where);
        const Outcome outcome = runOnce(repository);
        QVERIFY(!outcome);
        QCOMPARE(outcome.error(), code);
    }

    // An answer later than the limit between received data is a network failure.
    void lateAnswerIsNetwork()
    {
        constexpr qint64 kLimitMs = 2500;
        // The fake clock has to be in place before the run starts, so that the run's timer is set
        // on it and not on real time.
        ScopedFakeClock clock;
        m_echo->setSwitch(QStringLiteral("/json"), service::ServiceSwitch{.hold = true});
        DnsLeakTestRepository repository(endpoints(), kLimitMs);
        auto running = start(repository);
        // The network still runs in real time. Both requests must have arrived and a timer must be
        // pending before the clock moves; otherwise the timer would start from the advanced time
        // and the limit would fall later than expected.
        QTRY_COMPARE(m_echo->heldCount(), 1);
        QTRY_COMPARE(m_geo->requestCount(QStringLiteral("/")), 1);
        QTRY_VERIFY(clock->msUntilNextTimer().has_value());
        // This stops at 2499 ms, one short of the limit; the further millisecond below reaches
        // 2500 and must end the run.
        clock->advance(kLimitMs - 1);
        // Gives the event loop real time, so that a timer firing too early would show in the
        // outcome before the next check.
        QTest::qWait(20);
        QVERIFY(!running->outcome);
        clock->advance(1);
        QTRY_VERIFY(running->outcome);
        QVERIFY(!*running->outcome);
        QCOMPARE(running->outcome->error(), QStringLiteral("network"));
        m_echo->releaseHeld();
    }

    // Each test takes the route of that moment: the tunnel's local proxy while
    // connected, direct again afterwards.
    void transportFollowsTheTunnel()
    {
        // The proxy takes the fixed port the client uses for its tunnel proxy, so this test cannot
        // run while another program holds that port.
        service::CountingProxy proxy;
        QVERIFY2(proxy.start(kLocalProxyPort), "127.0.0.1:13334 is taken");
        // Built before the switch is turned on, which shows that the route is chosen at each run
        // and not when the repository is made.
        DnsLeakTestRepository repository(endpoints());
        setDesktopHttpViaLocalProxy(true);
        QVERIFY(runOnce(repository));
        QVERIFY(repository.client().adapter()->usesProxy());
        // One entry is the CONNECT for the HTTPS geolocation request, the other the plain HTTP
        // echo request.
        QCOMPARE(proxy.count(), 2);
        QVERIFY(proxy.requests().contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(m_geo->port())));
        const auto proxied = echoRequests();
        QCOMPARE(proxied.size(), 1);
        // A plain HTTP request sent through a proxy has the full URL in its request line, and this
        // flag shows the echo came that way.
        QVERIFY(proxied[0].viaAbsoluteTarget);
        QVERIFY(!labelOf(proxied[0]).isEmpty());

        setDesktopHttpViaLocalProxy(false);
        QVERIFY(runOnce(repository));
        QVERIFY(!repository.client().adapter()->usesProxy());
        // The count is still 2 after the second run, so neither of its requests touched the proxy.
        QCOMPARE(proxy.count(), 2);
        QVERIFY(!echoRequests().constLast().viaAbsoluteTarget);
    }

    void notifierPublishesEachStep()
    {
        ProviderContainer container;
        const DnsLeakTestEndpoints where = endpoints();
        container.overrideWith(dnsLeakTestRepositoryProvider, [where](Ref&) {
            return new DnsLeakTestRepositoryHolder(std::make_shared<DnsLeakTestRepository>(where));
        });
        QList<DnsLeakTestState> seen;
        // The last argument asks for a call at once with the present state, so the list already
        // holds the initial state before any test runs.
        Subscription watch = container.listen(
            dnsLeakTestNotifierProvider, [&seen](DnsLeakTestNotifier* n) { seen << n->state(); }, true);
        DnsLeakTestNotifier* notifier = container.read(dnsLeakTestNotifierProvider);
        QCOMPARE(seen, QList<DnsLeakTestState>{DnsLeakTestState::initial()});

        test::await(notifier->performTest());
        // Initial, loading and result make three entries; a repeated state would raise the count
        // and fail here.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[1], DnsLeakTestState::loading());
        QVERIFY(seen[2].result() && !seen[2].result()->isLeak);

        m_echo->setSwitch(QStringLiteral("/json"), service::ServiceSwitch{.httpStatus = 500});
        test::await(notifier->performTest());
        // mid(3) skips the first run's entries. The extra parentheses keep the commas inside the
        // braces from splitting the macro's argument.
        QCOMPARE(seen.mid(3), (QList<DnsLeakTestState>{DnsLeakTestState::loading(),
                                                       DnsLeakTestState::error(QStringLiteral("network"))}));
    }

    // The page closes while a test runs: its holder goes, the test's outcome
    // is dropped, and the next visit starts at initial.
    void closingDuringATestDropsTheOutcome()
    {
        ProviderContainer container;
        const DnsLeakTestEndpoints where = endpoints();
        container.overrideWith(dnsLeakTestRepositoryProvider, [where](Ref&) {
            return new DnsLeakTestRepositoryHolder(std::make_shared<DnsLeakTestRepository>(where));
        });
        m_echo->setSwitch(QStringLiteral("/json"), service::ServiceSwitch{.hold = true});
        // This subscription stands for the open page and is the only listener, so dropping it
        // releases the holder.
        auto page = std::make_unique<Subscription>(container.listen(dnsLeakTestNotifierProvider, [](DnsLeakTestNotifier*) {}));
        QPointer<DnsLeakTestNotifier> first = container.read(dnsLeakTestNotifierProvider);
        bool finished = false;
        // The lambda captures nothing; its arguments live in the coroutine's frame. The QPointer
        // does not keep the notifier alive, so the run does not hold back its release.
        auto run = [](QPointer<DnsLeakTestNotifier> n, bool* done) -> QCoro::Task<void> {
            co_await n->performTest();
            *done = true;
        };
        run(first, &finished);
        // The call has already run up to its first wait, so loading is visible without turning the
        // event loop.
        QVERIFY(first->state().isLoading());
        QTRY_COMPARE(m_echo->heldCount(), 1);

        page.reset();
        // The QPointer turns null when the notifier is deleted, which may take a few turns of the
        // event loop.
        QTRY_VERIFY(!first);
        QVERIFY(!container.exists(dnsLeakTestNotifierProvider));
        m_echo->releaseHeld();
        // The coroutine must still reach its end although its notifier is gone, so nothing after
        // the wait may rely on that object.
        QTRY_VERIFY(finished);

        // A new listener builds a new holder; had the late outcome been stored anywhere shared,
        // this state would not be initial.
        Subscription again = container.listen(dnsLeakTestNotifierProvider, [](DnsLeakTestNotifier*) {});
        QVERIFY(container.read(dnsLeakTestNotifierProvider)->state().isInitial());
    }
};

QTEST_GUILESS_MAIN(TstService)
#include "tst_service.moc"
