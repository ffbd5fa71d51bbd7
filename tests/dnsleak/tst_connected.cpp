// The DNS leak test page while the client is connected through our core
// library and our tunnel helper (as root): both requests leave through the
// core's local proxy, the page shows the countries the local service plays,
// no leak, and a leak once the echo answers from another country.

#include "core/dns_leak_test/dns_leak_test_notifier.h"
#include "core/localization/locale_settings.h"
#include "e2e/connect_world.h"
#include "gen/translations.h"
#include "service/test_certificate.h"
#include "support/screen_harness.h"
#include "vpn_core/core/http_client/http_engine.h"
#include "vpn_core/core/http_client/test_trust.h"

#include <QtTest>

using namespace qel;
using namespace qel::e2e;

namespace {

// Drives the QML page against two local services: m_geo answers the geolocation request over HTTPS
// with a certificate made for the run, and the service inside m_world answers the echo over plain
// HTTP. initTestCase builds the world, points the repository provider at both addresses, connects
// and waits until the local proxy is in use, so the test slot starts on a live connection. The
// slot borrows the world's container for its page, and cleanupTestCase disconnects before it drops
// the world.
const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/DnsLeakTest/DnsLeakTestPage.qml");

QString english(const char* key) { return LocaleSettings::instance().currentTranslations()[QString::fromLatin1(key)].text(); }

// A name that is not found comes back as a text such as "<no verdictTitle>", so a failed
// comparison names the item and no null is dereferenced.
QString textOf(test::UiHarness& ui, const char* name, const char* property = "text")
{
    QQuickItem* item = ui.find(QString::fromLatin1(name));
    return item ? item->property(property).toString() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

}  // namespace

class TstConnected : public QObject {
    Q_OBJECT

    QTemporaryDir m_certDir;
    service::TestCertificate m_cert;
    // The geolocation service over HTTPS; the world's own service plays the echo.
    std::unique_ptr<service::OperatorService> m_geo;
    std::unique_ptr<ConnectWorld> m_world;

    QList<service::ServiceRequest> echoRequests() const { return m_world->requestsTo(QStringLiteral("/json")); }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the tunnel helper is started with root rights");
        // The ports are fixed, so a listener already there could be taken for the one this test
        // brings up.
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        QString error;
        m_cert = service::TestCertificate::generate(m_certDir.path(), &error);
        QVERIFY2(m_cert.isValid(), qPrintable(error));
        // The certificate is generated for this run, so the HTTP client has to be told to accept
        // it before its first request to m_geo.
        TestTrust::setCertificates({m_cert.certificate});
        m_geo = std::make_unique<service::OperatorService>();
        QVERIFY(m_geo->start(0, m_cert.certificate, m_cert.key));

        m_world = std::make_unique<ConnectWorld>();
        // setUp() returns an optional error text; an empty optional means success.
        const auto failed = m_world->setUp();
        QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
        const DnsLeakTestEndpoints where{QUrl(m_geo->baseUrl()),
                                         QUrl(QStringLiteral("http://dnsleak.localhost:%1").arg(m_world->service.port())),
                                         QStringLiteral("127.0.0.1")};
        // The endpoints are captured by value because the provider may build its repository after
        // this function has returned.
        m_world->container->overrideWith(dnsLeakTestRepositoryProvider, [where](Ref&) {
            return new DnsLeakTestRepositoryHolder(std::make_shared<DnsLeakTestRepository>(where));
        });

        auto connecting = m_world->press();
        // done only says that the press has finished, so the code is checked next, and the
        // connected state and the proxy are each waited for on their own.
        QTRY_VERIFY_WITH_TIMEOUT(connecting->done, 90000);
        QVERIFY2(!connecting->code, qPrintable(connecting->message));
        QTRY_VERIFY_WITH_TIMEOUT(m_world->state().isConnected(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(desktopHttpViaLocalProxy(), 10000);
    }

    void cleanupTestCase()
    {
        // This also runs when initTestCase was skipped or failed, and m_world may then still be
        // null.
        if (m_world && !m_world->state().isDisconnected()) {
            auto stopping = m_world->press();
            QTRY_VERIFY_WITH_TIMEOUT(stopping->done, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(m_world->state().isDisconnected(), 30000);
            // The proxy's listener has to go as well, since a following run skips itself while
            // kMixedPort is taken.
            QTRY_VERIFY_WITH_TIMEOUT(!portListening(kMixedPort), 10000);
        }
        m_world.reset();
        m_geo.reset();
        TestTrust::setCertificates({});
    }

    void testRunsThroughTheTunnel()
    {
        // The side drawer that leads here comes with the home screen; the
        // page is opened as its route shows it.
        test::UiHarness ui(*m_world->container);
        QVERIFY(ui.load(kPage));
        QCOMPARE(textOf(ui, "actionButton", "label"), english("dnsLeakTest.startTest"));
        // Read after connecting and before the click, so the later comparison counts only traffic
        // from here on.
        const qint64 upBefore = m_world->traffic().uploadTotal;

        QVERIFY(ui.click(QStringLiteral("actionButton")));
        QTRY_VERIFY_WITH_TIMEOUT(ui.find(QStringLiteral("verdictBanner"))->isVisible(), 20000);
        QCOMPARE(textOf(ui, "verdictTitle"), english("dnsLeakTest.secure"));
        QCOMPARE(textOf(ui, "locationRow", "value"), QStringLiteral("Germany"));
        QCOMPARE(textOf(ui, "userIpRow", "value"), QStringLiteral("203.0.113.24"));
        QCOMPARE(textOf(ui, "serverDetail"), QStringLiteral("Germany • Example Net"));
        // Both left through the core's proxy, whose counters rose; the echo
        // still names its fresh label.
        QVERIFY(m_world->container->read(dnsLeakTestRepositoryProvider)->value()->client().adapter()->usesProxy());
        // Polled, as the counter may be reported some time after the page has its answers.
        QTRY_VERIFY_WITH_TIMEOUT(m_world->traffic().uploadTotal > upBefore, 10000);
        QCOMPARE(echoRequests().size(), 1);
        QVERIFY(echoRequests().constFirst().header("host").contains(".dnsleak.localhost:"));
        QCOMPARE(m_geo->requestCount(QStringLiteral("/")), 1);

        // The geolocation answer stays Germany, so the resolver's country alone turns the verdict.
        // The text splits at " - " into Netherlands and Example Broadband.
        m_world->service.world().data()["dns_leak"]["echo"]["geo"] = "Netherlands - Example Broadband";
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        // Waits for the title's text, because a visible banner could still be the first run's.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(ui, "verdictTitle"), english("dnsLeakTest.leaked"), 20000);
        QVERIFY(ui.find(QStringLiteral("verdictBanner"))->isVisible());
        QCOMPARE(textOf(ui, "serverDetail"), QStringLiteral("Netherlands • Example Broadband"));
        QCOMPARE(echoRequests().size(), 2);
    }
};

QTEST_MAIN(TstConnected)
#include "tst_connected.moc"
