// The DNS leak test as a user runs it in the real client program: a guest
// connects through our core library and our tunnel helper (started by the
// client, as root), opens the test from the home screen's drawer and gets
// the countries the local service plays with no leak; once the resolver
// echo answers from another country, the next test shows a leak.

#include "service/operator_service.h"
#include "support/client_process.h"

#include <QFile>
#include <QTcpSocket>
#include <QtTest>
#include <csignal>

using namespace qel;
using namespace qel::test;

class TstClient : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;

    QString text(const QString& item, const QString& prop = QStringLiteral("text")) { return m_client.get(item, prop).toString(); }
    bool click(const QString& name)
    {
        if (!m_client.waitFor(name) || !m_client.settled()) {
            qWarning("%s never showed, or the pages never settled", qPrintable(name));
            return false;
        }
        const bool ok = m_client.click(name);
        if (!ok)
            qWarning("cannot click %s: %s", qPrintable(name), qPrintable(m_client.lastError()));
        return ok;
    }
    QList<service::ServiceRequest> requestsTo(QLatin1String path) const
    {
        QList<service::ServiceRequest> out;
        for (const auto& r : m_service.requests())
            if (r.path == path)
                out << r;
        return out;
    }
    QList<service::ServiceRequest> echoRequests() const { return requestsTo(QLatin1String("/json")); }
    QList<service::ServiceRequest> geoRequests() const { return requestsTo(QLatin1String("/")); }

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
        QVERIFY(m_service.start(kServicePort));
        QVERIFY2(m_client.start(QStringLiteral(QEL_CLIENT_PATH)), m_client.output().constData());
    }

    void cleanupTestCase()
    {
        // The client disconnects on its way out and quits in order.
        m_client.stop();
        // The helper the client started keeps running as a service.
        QVERIFY(m_client.stopStartedHelper(kHelperPort));
        QTRY_VERIFY_WITH_TIMEOUT(!portListening(kMixedPort), 10'000);
    }

    void testFromTheDrawer()
    {
        QVERIFY2(m_client.waitFor(QStringLiteral("guestButton"), 60'000), m_client.output().right(4000).constData());
        QVERIFY(click(QStringLiteral("guestButton")));
        QVERIFY(m_client.answerFirstUse(true));
        QVERIFY(click(QStringLiteral("connectButton")));
        QVERIFY2(m_client.waitUntil([&] { return text(QStringLiteral("statusPill")) == QStringLiteral("Protected"); }, 60'000),
                 m_client.output().right(4000).constData());

        QVERIFY(click(QStringLiteral("menuButton")));
        // An entry still sliding in can miss the click.
        QVERIFY(m_client.waitUntil([&] { return m_client.get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); },
                                   10'000));
        QVERIFY(click(QStringLiteral("drawer_dnsLeakTest")));
        QVERIFY(m_client.waitFor(QStringLiteral("dnsLeakTestPage")));
        // The drawer's veil takes clicks until it has gone.
        QVERIFY(m_client.waitUntil([&] { return !m_client.visible(QStringLiteral("drawerAccount")); }, 10'000));
        QCOMPARE(text(QStringLiteral("actionButton"), QStringLiteral("label")), QStringLiteral("Start Test"));
        QVERIFY(click(QStringLiteral("actionButton")));
        QVERIFY2(m_client.waitFor(QStringLiteral("verdictBanner")),
                 qPrintable(text(QStringLiteral("statusTitle")) + u' ' + text(QStringLiteral("statusText")) + u'\n' +
                            QString::fromUtf8(m_client.output().right(4000))));
        QCOMPARE(text(QStringLiteral("verdictTitle")), QStringLiteral("No DNS Leak Detected"));
        QCOMPARE(text(QStringLiteral("userIpRow"), QStringLiteral("value")), QStringLiteral("203.0.113.24"));
        QCOMPARE(text(QStringLiteral("locationRow"), QStringLiteral("value")), QStringLiteral("Germany"));
        QCOMPARE(text(QStringLiteral("serverDetail")), QStringLiteral("Germany • Example Net"));
        // Through the tunnel: the core's proxy passed on the echo's fresh
        // name, and both requests arrive as the proxy forwards them, one per
        // connection (the client's own would ask to keep theirs alive).
        QCOMPARE(echoRequests().size(), 1);
        QVERIFY(echoRequests().constFirst().header("host").contains(".dnsleak.localhost:"));
        QCOMPARE(echoRequests().constFirst().header("connection"), QByteArray("close"));
        QCOMPARE(geoRequests().size(), 1);
        QCOMPARE(geoRequests().constFirst().header("connection"), QByteArray("close"));

        m_service.world().data()["dns_leak"]["echo"]["geo"] = "Netherlands - Example Broadband";
        QCOMPARE(text(QStringLiteral("actionButton"), QStringLiteral("label")), QStringLiteral("Test Again"));
        QVERIFY(click(QStringLiteral("actionButton")));
        QVERIFY(m_client.waitUntil([&] { return text(QStringLiteral("verdictTitle")) == QStringLiteral("DNS Leak Detected!"); },
                                   20'000));
        QCOMPARE(text(QStringLiteral("serverDetail")), QStringLiteral("Netherlands • Example Broadband"));
        QCOMPARE(echoRequests().size(), 2);
    }
};

QTEST_MAIN(TstClient)
#include "tst_client.moc"
