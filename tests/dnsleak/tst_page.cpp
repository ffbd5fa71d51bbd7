// The DNS leak test page in a real window over the local service playing
// both public services: it opens ready and asks nothing, runs one test at a
// time, shows the verdict with its details, the failure texts by code, and
// a visit after leaving during a test starts again at ready.

#include "core/dns_leak_test/dns_leak_test_notifier.h"
#include "core/localization/locale_settings.h"
#include "core/ui/theme.h"
#include "gen/translations.h"
#include "service/operator_service.h"
#include "service/test_certificate.h"
#include "support/screen_harness.h"
#include "vpn_core/core/http_client/test_trust.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Runs the page against two local services that init() creates anew for each slot and data row, so
// switches, played answers and request counts start from scratch. makeContainer() puts their
// addresses into the repository provider, and a UiHarness in each slot loads the page on that
// container. The slots control timing by holding the echo's answer and releasing it, which keeps
// the running state in view long enough to check, and control the outcome by editing the played
// data before a click.
const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/DnsLeakTest/DnsLeakTestPage.qml");

QString english(const char* key) { return LocaleSettings::instance().currentTranslations()[QString::fromLatin1(key)].text(); }

// A name the page lacks comes back as a text such as "<no serverIp>", which then shows in the
// comparison's message.
QString textOf(UiHarness& ui, const char* name, const char* property = "text")
{
    QQuickItem* item = ui.find(QString::fromLatin1(name));
    return item ? item->property(property).toString() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

}  // namespace

class TstPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_certDir;
    service::TestCertificate m_cert;
    std::unique_ptr<service::OperatorService> m_geo;
    std::unique_ptr<service::OperatorService> m_echo;

    // Counts since init(), not since the last click, so a second run in the same slot reads 2.
    int echoRequests() const { return m_echo->requestCount(QStringLiteral("/json")); }

    // The page's holders, with its repository asking the local services.
    // The harness runs on the real clock: a request may still be out when
    // a test ends, and nothing here depends on time.
    std::unique_ptr<ProviderContainer> m_container;

    // Must run after both services have started, because their addresses are read here and copied
    // into the endpoints.
    void makeContainer()
    {
        m_container = std::make_unique<ProviderContainer>();
        const DnsLeakTestEndpoints where{QUrl(m_geo->baseUrl()),
                                         QUrl(QStringLiteral("http://dnsleak.localhost:%1").arg(m_echo->port())),
                                         QStringLiteral("127.0.0.1")};
        m_container->overrideWith(dnsLeakTestRepositoryProvider, [where](Ref&) {
            return new DnsLeakTestRepositoryHolder(std::make_shared<DnsLeakTestRepository>(where));
        });
        // Theme and motion are pinned, so the page does not depend on the machine's own settings
        // for them.
        m_container->overrideWith(themeModeProvider, [](Ref&) { return new ValueHolder<ThemeMode>(ThemeMode::light); });
        m_container->overrideWith(reduceMotionProvider, [](Ref&) { return new ValueHolder<bool>(true); });
    }

private slots:
    void initTestCase()
    {
        QString error;
        m_cert = service::TestCertificate::generate(m_certDir.path(), &error);
        QVERIFY2(m_cert.isValid(), qPrintable(error));
        // Set once, before the first HTTPS request; each m_geo that init() starts uses this same
        // certificate.
        TestTrust::setCertificates({m_cert.certificate});
    }

    // Assigning the new services destroys the previous ones. By then cleanup() has already dropped
    // the container whose repository pointed at them.
    void init()
    {
        m_geo = std::make_unique<service::OperatorService>();
        m_echo = std::make_unique<service::OperatorService>();
        // Only the geolocation service gets a certificate. The echo is started without one, to
        // match the http address built in makeContainer().
        QVERIFY(m_geo->start(0, m_cert.certificate, m_cert.key));
        QVERIFY(m_echo->start());
        makeContainer();
    }

    // The slot's UiHarness, which refers to the container, is a local and already gone here. The
    // services stay up until the next init() replaces them.
    void cleanup() { m_container.reset(); }

    void runsOneTestAndShowsTheVerdict()
    {
        UiHarness ui(*m_container);
        QVERIFY(ui.load(kPage));
        QCOMPARE(textOf(ui, "statusTitle"), english("dnsLeakTest.readyToTest"));
        QCOMPARE(textOf(ui, "statusText"), english("dnsLeakTest.testHint"));
        QCOMPARE(textOf(ui, "actionButton", "label"), english("dnsLeakTest.startTest"));
        // Gives a request sent by merely opening the page time to arrive; without this the zero
        // below would prove little.
        ui.settle();
        QCOMPARE(m_geo->requests().size() + m_echo->requests().size(), 0);

        // Holds one /json request only, so the second run later in this slot gets its answer
        // without a release.
        m_echo->setSwitch(QStringLiteral("/json"), service::ServiceSwitch{.hold = true, .times = 1});
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        // Once the request is held the test is surely under way and cannot finish, so the texts
        // below can be read without a race.
        QTRY_COMPARE(m_echo->heldCount(), 1);
        QCOMPARE(textOf(ui, "statusTitle"), english("dnsLeakTest.testing"));
        QCOMPARE(textOf(ui, "statusText"), english("dnsLeakTest.pleaseWait"));
        QCOMPARE(textOf(ui, "actionButton", "label"), english("dnsLeakTest.testing"));
        QVERIFY(ui.find(QStringLiteral("statusSpinner"))->isVisible());
        // A running test cannot be started again.
        QVERIFY(!ui.click(QStringLiteral("actionButton")));
        // Had the refused click sent a request, it could arrive now; a count that is still 1 shows
        // that none went out.
        ui.settle();
        QCOMPARE(echoRequests(), 1);

        m_echo->releaseHeld();
        QTRY_VERIFY(ui.find(QStringLiteral("verdictBanner"))->isVisible());
        QVERIFY(!ui.find(QStringLiteral("statusCard"))->isVisible());
        QCOMPARE(textOf(ui, "verdictTitle"), english("dnsLeakTest.secure"));
        QCOMPARE(textOf(ui, "userIpRow", "value"), QStringLiteral("203.0.113.24"));
        QCOMPARE(textOf(ui, "locationRow", "value"), QStringLiteral("Germany"));
        // One echo answer yields one server, so the row reads "1 " followed by the translated
        // words.
        QCOMPARE(textOf(ui, "serverCountRow", "value"), QStringLiteral("1 ") + english("dnsLeakTest.serversFound"));
        QCOMPARE(textOf(ui, "serverIp"), QStringLiteral("198.51.100.53"));
        QCOMPARE(textOf(ui, "serverDetail"), QStringLiteral("Germany • Example Net"));
        QCOMPARE(textOf(ui, "actionButton", "label"), english("dnsLeakTest.testAgain"));

        // Again, with the resolver elsewhere and no provider named.
        m_echo->world().data()["dns_leak"]["echo"]["geo"] = "France";
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        // The banner may still be the first run's, so the wait is on the title. France against the
        // user's Germany makes it a leak.
        QTRY_COMPARE(textOf(ui, "verdictTitle"), english("dnsLeakTest.leaked"));
        QCOMPARE(textOf(ui, "verdictText"), english("dnsLeakTest.leakedDesc"));
        // "France" holds no " - ", so there is no provider, and the bullet that would precede it
        // is left out too.
        QCOMPARE(textOf(ui, "serverDetail"), QStringLiteral("France"));
        QCOMPARE(echoRequests(), 2);
    }

    void failuresSayWhy_data()
    {
        // true makes the geolocation service fail with status 500; false lets it answer with
        // something the page cannot judge.
        QTest::addColumn<bool>("network");
        QTest::newRow("network") << true;
        QTest::newRow("incomplete") << false;
    }

    void failuresSayWhy()
    {
        QFETCH(bool, network);
        if (network)
            m_geo->setSwitch(QStringLiteral("/"), service::ServiceSwitch{.httpStatus = 500});
        else
            m_geo->world().data()["dns_leak"]["geo"] = "not a JSON answer";
        UiHarness ui(*m_container);
        QVERIFY(ui.load(kPage));
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        QTRY_COMPARE(textOf(ui, "statusTitle"), english("dnsLeakTest.testFailed"));
        // The title is the same for both failures, so this text is what tells the user which one
        // happened.
        QCOMPARE(textOf(ui, "statusText"), network ? english("realData.networkError") : english("dnsLeakTest.testFailedHint"));
        QCOMPARE(textOf(ui, "actionButton", "label"), english("common.retry"));

        // Retry runs the test again.
        m_geo->clearSwitches();
        // A newly built ServiceWorld supplies the default answers. Together with clearSwitches()
        // this lifts either row's failure, so the retry can succeed.
        m_geo->world().data()["dns_leak"] = service::ServiceWorld().data()["dns_leak"];
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        QTRY_VERIFY(ui.find(QStringLiteral("verdictBanner"))->isVisible());
        QCOMPARE(textOf(ui, "verdictTitle"), english("dnsLeakTest.secure"));
    }

    void leavingDuringATestStartsOverNextTime()
    {
        UiHarness ui(*m_container);
        m_echo->setSwitch(QStringLiteral("/json"), service::ServiceSwitch{.hold = true, .times = 1});
        QVERIFY(ui.load(kPage));
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        QTRY_COMPARE(m_echo->heldCount(), 1);
        ui.unload();
        // The notifier must be gone before the page is loaded again, or the new visit would find
        // the old running state. It need not vanish within unload(), hence the wait.
        QTRY_VERIFY(!ui.container().exists(dnsLeakTestNotifierProvider));

        // Back while the first test is still out: ready again.
        QVERIFY(ui.load(kPage));
        QCOMPARE(textOf(ui, "statusTitle"), english("dnsLeakTest.readyToTest"));
        QCOMPARE(textOf(ui, "actionButton", "label"), english("dnsLeakTest.startTest"));
        // The first visit's answer is let go only now, with the new page open, so it would show
        // here if it could still reach this visit. The hold was for one request, so the next one
        // passes freely.
        m_echo->releaseHeld();

        // A new test is this visit's own.
        QVERIFY(ui.click(QStringLiteral("actionButton")));
        QTRY_VERIFY(ui.find(QStringLiteral("verdictBanner"))->isVisible());
        QCOMPARE(textOf(ui, "verdictTitle"), english("dnsLeakTest.secure"));
        // One request from the abandoned visit and one from this; a verdict taken from the old
        // answer would leave the count at 1.
        QTRY_COMPARE(echoRequests(), 2);
    }
};

QTEST_MAIN(TstPage)
#include "tst_page.moc"
