// The real client program against the local service, our core library and
// our tunnel helper (started by the client, as root), where a user meets
// these faults: the speed tile after the core's counters stream broke in
// the middle of a session (logged, and figures come again), and a client
// started while the service was unreachable that connects once the
// service is back, without a restart.

#include "feature/history/connection_history_store.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preference_keys.h"
#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/proxied_traffic.h"

#include <QJsonDocument>
#include <QJsonObject>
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
        return launch(extra);
    }
    // Starts the program over the files of m_client (again after a quit).
    bool launch(const QProcessEnvironment& extra = {})
    {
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

    // Waits until the router shows the path and stands still.
    bool reaches(const QString& path, int ms = 30'000)
    {
        return m_client->waitUntil([&] { return m_client->routePath() == path; }, ms) && m_client->settled();
    }
    // The login form from the sign-in screen, then home.
    void signIn(const QString& mail, const QString& password)
    {
        QVERIFY(tap(QStringLiteral("signInButton")));
        QVERIFY(m_client->waitFor(QStringLiteral("loginForm")));
        QVERIFY(m_client->settled());
        QVERIFY(m_client->type(QStringLiteral("identifierField"), mail, true));
        QVERIFY(m_client->type(QStringLiteral("passwordField"), password, true));
        QVERIFY(tap(QStringLiteral("signInSubmit")));
        QVERIFY(orLog(reaches(QStringLiteral("/"), 60'000)));
        QVERIFY(m_client->answerFirstUse(true));
        QVERIFY(m_client->settled());
    }
    // Settings, the account card, sign out and confirm: the sign-in screen.
    void signOut()
    {
        QVERIFY(tap(QStringLiteral("settingsButton")));
        QVERIFY(tap(QStringLiteral("accountCard")));
        QVERIFY(tap(QStringLiteral("signOutRow")));
        QVERIFY(m_client->waitFor(QStringLiteral("signOutConfirm")));
        QVERIFY(m_client->waitUntil([&] { return m_client->click(QStringLiteral("signOutConfirm")); }, 10'000));
        QVERIFY(orLog(reaches(QStringLiteral("/auth"))));
    }
    // Connections shorter than a second are not kept: waits until home's
    // clock shows two.
    void connectedForTwoSeconds()
    {
        QVERIFY2(m_client->waitUntil(
                     [&] {
                         QString shown = text(QStringLiteral("timeTile"), QStringLiteral("value"));
                         return shown.remove(QRegularExpression(QStringLiteral("\\D"))).toInt() >= 2;
                     },
                     30'000),
                 qPrintable(text(QStringLiteral("timeTile"), QStringLiteral("value"))));
    }
    void disconnectAndWait()
    {
        QVERIFY(tap(QStringLiteral("connectButton")));
        QVERIFY(orLog(m_client->waitUntil([&] { return !portListening(kMixedPort); }, 60'000)));
        QVERIFY(orLog(
            m_client->waitUntil([&] { return text(QStringLiteral("statusPill")) != QStringLiteral("Protected"); }, 30'000)));
    }
    // Today's connections on the history page (opened from home's drawer),
    // by line name; back on home afterwards.
    void todaysHistory(QStringList* lines)
    {
        QVERIFY(tap(QStringLiteral("menuButton")));
        QVERIFY(m_client->waitUntil([&] { return m_client->get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); },
                                    10'000));
        QVERIFY(tap(QStringLiteral("drawer_history")));
        QVERIFY(reaches(QStringLiteral("/history")));
        QVERIFY(orLog(m_client->waitUntil(
            [&] { return m_client->visible(QStringLiteral("emptyState")) || m_client->visible(QStringLiteral("recordName")); },
            20'000)));
        lines->clear();
        if (m_client->visible(QStringLiteral("recordName")))
            *lines << text(QStringLiteral("recordName"));
        QVERIFY(tap(QStringLiteral("headerBack")));
        QVERIFY(reaches(QStringLiteral("/")));
    }
    // True when ok; else the client's log is printed.
    bool orLog(bool ok)
    {
        if (!ok)
            m_client->printLog();
        return ok;
    }
    QString chosenLine() { return text(QStringLiteral("routeRow"), QStringLiteral("title")); }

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
        m_service.releaseHeld();
        m_service.close();
        m_service.clearSwitches();
        m_service.clearRequests();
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

    // Alice connects (a record in her history) and picks a line; after
    // she signs out, Carol signs in on the same computer and sees neither;
    // Alice, back, finds both.
    void eachAccountKeepsItsHistoryAndLine()
    {
        service::Json carol = m_service.world().data()["accounts"][0];
        carol["uid"] = "1003";
        carol["email"] = "carol@example.test";
        carol["pwd"] = "secret-3";
        carol["invite_code"] = "CAROL3";
        m_service.world().data()["accounts"].push_back(carol);
        QVERIFY(m_service.start(kServicePort));
        QVERIFY2(startClient(), m_client->printLog());
        QVERIFY(orLog(m_client->waitFor(QStringLiteral("signInButton"), 60'000)));

        signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1"));
        const QString untouched = chosenLine();
        connectAndWait();
        connectedForTwoSeconds();
        disconnectAndWait();
        QStringList history;
        todaysHistory(&history);
        QCOMPARE(history.size(), 1);
        const QStringList alices = history;

        QVERIFY(tap(QStringLiteral("routeRow")));
        QVERIFY(reaches(QStringLiteral("/servers")));
        QVERIFY(m_client->waitFor(QStringLiteral("lineRow_0")));
        const QString line = m_client->get(QStringLiteral("lineRow_0"), QStringLiteral("name")).toString();
        QVERIFY(!line.isEmpty());
        QVERIFY(line != untouched);
        QVERIFY(tap(QStringLiteral("lineRow_0")));
        QVERIFY(reaches(QStringLiteral("/")));
        QVERIFY(m_client->waitUntil([&] { return chosenLine() == line; }, 10'000));
        signOut();

        signIn(QStringLiteral("carol@example.test"), QStringLiteral("secret-3"));
        todaysHistory(&history);
        QVERIFY2(history.isEmpty(), qPrintable(history.join(u',')));
        QCOMPARE(chosenLine(), untouched);
        signOut();

        signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1"));
        QVERIFY(m_client->waitUntil([&] { return chosenLine() == line; }, 10'000));
        todaysHistory(&history);
        QCOMPARE(history, alices);
    }

    // Quit (the window's close button) while connected: the session's
    // record is in the history file the client leaves, and the service is
    // told the connection ended; a service that does not answer that report
    // delays the quit only a moment, and the record is kept all the same.
    void quittingWhileConnectedFinishesTheSession_data()
    {
        QTest::addColumn<bool>("serviceAnswers");
        QTest::newRow("service answers") << true;
        QTest::newRow("service never answers the report") << false;
    }
    void quittingWhileConnectedFinishesTheSession()
    {
        QFETCH(bool, serviceAnswers);
        QVERIFY(m_service.start(kServicePort));
        if (!serviceAnswers)
            m_service.setSwitch(QStringLiteral("/api/stop_connect"), service::ServiceSwitch{.hold = true});
        QVERIFY(orLog(startClient()));
        guestToHome();
        connectAndWait();
        connectedForTwoSeconds();
        QCOMPARE(m_service.requestCount(QStringLiteral("/api/stop_connect")), 0);
        QVERIFY(m_client->send({{QStringLiteral("close"), true}}).value(QStringLiteral("ok")).toBool());
        QCOMPARE(m_client->waitForExit(60'000), 0);

        QCOMPARE(m_service.requestCount(QStringLiteral("/api/stop_connect")), 1);
        QCOMPARE(logged("the service did not hear the connection end before exit"), !serviceAnswers);
        QFile file(m_client->supportDir() + QStringLiteral("/preferences.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        const QString user = stored.value(ApiConfig::key(PreferenceKeys::userIdName)).toString();
        QVERIFY(!user.isEmpty());
        const QString history = stored.value(ConnectionHistoryStore::key(user)).toString();
        QCOMPARE(ConnectionHistoryStore::decode(history).size(), 1);
    }

    // A guest signed in through the window who quits (the window's close
    // button) finds home at the next start over the same files and keyring.
    void guestStaysSignedInAcrossAQuit()
    {
        QVERIFY(m_service.start(kServicePort));
        QVERIFY2(startClient(), m_client->printLog());
        guestToHome();
        QVERIFY(m_client->settled());
        QVERIFY(m_client->send({{QStringLiteral("close"), true}}).value(QStringLiteral("ok")).toBool());
        QCOMPARE(m_client->waitForExit(60'000), 0);

        m_client->stop();
        QVERIFY2(launch(), m_client->printLog());
        // Once the splash has gone: home, or the sign-in screen's welcome.
        QVERIFY(orLog(m_client->waitUntil(
            [&] {
                return !m_client->visible(QStringLiteral("splashScreen")) &&
                       !m_client->visible(QStringLiteral("splashCurtain")) &&
                       (m_client->visible(QStringLiteral("homePage")) || m_client->visible(QStringLiteral("welcomeView"))) &&
                       m_client->settled();
            },
            60'000)));
        QVERIFY2(m_client->routePath() == u"/", m_client->printLog());
        QVERIFY(m_client->waitFor(QStringLiteral("homePage")));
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
