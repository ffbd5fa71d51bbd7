// The real client program against the local service, our core library and
// our tunnel helper (started by the client, as root), where a user meets
// these faults: the speed tile after the core's counters stream broke in
// the middle of a session (logged, and figures come again), and a client
// started while the service was unreachable that connects once the
// service is back, without a restart.

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/proxied_traffic.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace qel;
using namespace qel::test;

class TestPathsClient : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    std::unique_ptr<ClientProcess> m_client;
    EndlessServer m_endless;

    QString text(const QString& item, const QString& prop = QStringLiteral("text"))
    {
        return m_client->get(item, prop).toString();
    }
    bool logged(const QByteArray& what) { return m_client->output().contains(what); }
    // Clicks once the window stands still and the item takes clicks.
    bool tap(const QString& item)
    {
        const bool ready = m_client->waitUntil(
            [&] {
                return !m_client->visible(QStringLiteral("splashCurtain")) &&
                       !m_client->get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool() &&
                       !m_client->get(QStringLiteral("authViews"), QStringLiteral("busy")).toBool() &&
                       m_client->enabled(item);
            },
            30'000);
        if (ready && m_client->click(item))
            return true;
        qWarning().noquote() << "cannot click" << item << ":" << m_client->lastError();
        return false;
    }
    bool startClient(const QProcessEnvironment& extra = {})
    {
        m_client = std::make_unique<ClientProcess>();
        QProcessEnvironment env = extra;
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return m_client->start(QStringLiteral(QEL_BIN_DIR "/qel"), env);
    }
    void guestToHome()
    {
        QVERIFY(tap(QStringLiteral("guestButton")));
        QVERIFY(m_client->answerFirstUse(true));
        QVERIFY2(m_client->waitFor(QStringLiteral("homePage")), m_client->printLog());
    }
    void connectAndWait()
    {
        QVERIFY(tap(QStringLiteral("connectButton")));
        QVERIFY2(m_client->waitUntil([&] { return text(QStringLiteral("statusPill")) == QStringLiteral("Protected"); },
                                     60'000),
                 m_client->printLog());
    }

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
        QVERIFY(m_endless.listen(QHostAddress::LocalHost));
    }

    void cleanup()
    {
        if (m_client) {
            m_client->stop();
            // The helper the client started keeps running as a service.
            QVERIFY(m_client->stopStartedHelper(kHelperPort));
        }
        m_client.reset();
        m_service.close();
    }

    // The core drops its counters client after three reports; the client
    // says so in its log, and the tile follows traffic started afterwards.
    // An idle tunnel repeats no report, so traffic brings the three.
    void speedTileRecoversAfterTheCountersBreak()
    {
        QVERIFY(m_service.start(kServicePort));
        QProcessEnvironment env;
        env.insert(QStringLiteral("QEL_CORE_BREAK_TRAFFIC"), QStringLiteral("3"));
        QVERIFY2(startClient(env), m_client->printLog());
        guestToHome();
        connectAndWait();
        {
            ProxiedDownload before(m_endless.serverPort());
            QVERIFY2(m_client->waitUntil([&] { return logged("traffic counters stream failed"); }, 30'000),
                     m_client->printLog());
        }
        // The break zeroes the tile: only a stream opened again moves it.
        ProxiedDownload download(m_endless.serverPort());
        QVERIFY2(m_client->waitUntil(
                     [&] { return text(QStringLiteral("downloadTile"), QStringLiteral("value")) != QStringLiteral("0.0"); },
                     30'000),
                 m_client->printLog());
    }

    // Started with no service: the first base is kept. Once the service
    // answers, a request that fails for the network has the bases probed
    // again, and the next try signs in and connects.
    void offlineStartThenServiceBack()
    {
        QVERIFY2(startClient(), m_client->printLog());
        QVERIFY2(m_client->waitFor(QStringLiteral("guestButton"), 60'000), m_client->printLog());
        QVERIFY2(m_client->waitUntil([&] { return logged("no api base answered; using the first"); }, 30'000),
                 m_client->printLog());
        QVERIFY(m_service.start(kServicePort));
        // The first try may still go to the base chosen offline.
        QVERIFY(tap(QStringLiteral("guestButton")));
        QVERIFY2(m_client->waitUntil(
                     [&] {
                         return m_client->visible(QStringLiteral("firstUseAgree")) ||
                                logged("api base chosen: http://127.0.0.1:18080");
                     },
                     30'000),
                 m_client->printLog());
        if (!m_client->visible(QStringLiteral("firstUseAgree")) && m_client->routePath() == QStringLiteral("/auth"))
            QVERIFY(tap(QStringLiteral("guestButton")));
        QVERIFY(m_client->answerFirstUse(true));
        QVERIFY2(m_client->waitFor(QStringLiteral("homePage")), m_client->printLog());
        connectAndWait();
    }
};

QTEST_MAIN(TestPathsClient)
#include "tst_paths_client.moc"
