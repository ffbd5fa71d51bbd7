// The real client program, connected through our core and helper (as root)
// on a display with a tray host: the launch orb moves while the window is
// on screen, stands still while the window is closed into the tray or
// minimised (and the client lives on in the tray), and moves again when
// the window comes back. The benchmark's liveness check accepts the client
// only where it stands and refuses it once it is gone.

#include "service/operator_service.h"
#include "support/client_liveness.h"
#include "support/guest_session.h"

#include <QtTest>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

class TestClientRests : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;
    bool m_started = false;

    // The orb's scene time, also while the window is hidden.
    double orbTime()
    {
        return m_client.send({{QStringLiteral("get"), QStringLiteral("connectButton")},
                              {QStringLiteral("prop"), QStringLiteral("time")},
                              {QStringLiteral("hidden"), true}})
            .value(QStringLiteral("value"))
            .toDouble(-1);
    }
    bool orbMoves()
    {
        const double from = orbTime();
        return from >= 0 && m_client.waitUntil([&] { return orbTime() != from; }, 20'000);
    }
    // The orb holds its time across many round trips to the client, each
    // of which lets its event loop (and any animation clock) run.
    bool orbStandsStill()
    {
        const double at = orbTime();
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(50);
            if (orbTime() != at) {
                qWarning("the orb moved from %f to %f", at, orbTime());
                return false;
            }
        }
        return at >= 0;
    }
    QJsonObject state() { return m_client.send({{QStringLiteral("state"), true}}); }

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
        QVERIFY(m_service.start(kServicePort));
        QVERIFY(storeGuestSessionClosingToTray(m_client.supportDir(), m_service.baseUrl()));
        QVERIFY2(m_client.start(QStringLiteral(QEL_BIN_DIR "/qel")), m_client.printLog());
        m_started = true;
    }

    void cleanupTestCase()
    {
        m_client.stop();
        if (m_started)
            QVERIFY(m_client.stopStartedHelper(kHelperPort));
    }

    void orbRestsWhileTheWindowIsAway()
    {
        QVERIFY2(m_client.waitFor(QStringLiteral("connectButton"), 60'000), m_client.printLog());
        QVERIFY(m_client.waitUntil(
            [&] {
                return !m_client.visible(QStringLiteral("splashCurtain")) &&
                       !m_client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool() &&
                       state().value(QStringLiteral("trayIcon")).toBool();
            },
            30'000));
        QVERIFY(orbStandsStill());  // idle: nothing moves
        QVERIFY(m_client.click(QStringLiteral("connectButton")));
        QVERIFY2(m_client.waitUntil([&] { return m_client.get(QStringLiteral("connectButton"), QStringLiteral("phase")).toString() ==
                                                 QStringLiteral("orbit"); },
                                    60'000),
                 m_client.printLog());
        QCOMPARE(clientNotLive(m_client, ClientPlace::windowShown), QString());
        QVERIFY(!clientNotLive(m_client, ClientPlace::inTray).isEmpty());
        QVERIFY(orbMoves());

        // Closed into the tray: alive, connected, and still.
        QVERIFY(m_client.send({{QStringLiteral("close"), QStringLiteral("window")}}).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_client.waitUntil([&] { return !state().value(QStringLiteral("shown")).toBool(); }, 10'000));
        QCOMPARE(clientNotLive(m_client, ClientPlace::inTray), QString());
        QVERIFY(!clientNotLive(m_client, ClientPlace::windowShown).isEmpty());
        QVERIFY(portListening(kMixedPort));
        QVERIFY(orbStandsStill());

        // Opened again from the tray: it moves.
        QVERIFY(m_client.send({{QStringLiteral("tray"), QStringLiteral("open")}}).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_client.waitUntil(
            [&] {
                return m_client.send({{QStringLiteral("tray"), QStringLiteral("click")}, {QStringLiteral("item"), QStringLiteral("open")}})
                    .value(QStringLiteral("ok"))
                    .toBool();
            },
            10'000));
        QVERIFY(m_client.waitUntil([&] { return state().value(QStringLiteral("onScreen")).toBool(); }, 10'000));
        QVERIFY(orbMoves());

        // Minimised: still; shown normally: moves.
        QVERIFY(m_client.send({{QStringLiteral("windowState"), QStringLiteral("minimized")}}).value(QStringLiteral("ok")).toBool());
        QVERIFY(!state().value(QStringLiteral("onScreen")).toBool());
        QVERIFY(!clientNotLive(m_client, ClientPlace::windowShown).isEmpty());
        QVERIFY(orbStandsStill());
        QVERIFY(m_client.send({{QStringLiteral("windowState"), QStringLiteral("normal")}}).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_client.waitUntil([&] { return state().value(QStringLiteral("onScreen")).toBool(); }, 10'000));
        QVERIFY(orbMoves());
    }

    // A client that quit is refused wherever the figure wanted it, before
    // and after its process is reaped; so is one that never started.
    void livenessRefusesADeadClient()
    {
        ClientProcess never;
        QVERIFY(!clientNotLive(never, ClientPlace::anywhere).isEmpty());

        QCOMPARE(clientNotLive(m_client, ClientPlace::anywhere), QString());
        const qint64 pid = m_client.pid();
        QCOMPARE(processNotAlive(pid), QString());
        // Ends the way a closed window ends a client without a tray host:
        // it quits by itself.
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!clientNotLive(m_client, ClientPlace::anywhere).isEmpty(), 30'000);
        for (ClientPlace place : {ClientPlace::windowShown, ClientPlace::inTray})
            QVERIFY(!clientNotLive(m_client, place).isEmpty());
        m_client.waitForExit(30'000);
        QVERIFY(!processNotAlive(pid).isEmpty());
        QVERIFY(!clientNotLive(m_client, ClientPlace::anywhere).isEmpty());
    }
};

QTEST_MAIN(TestClientRests)
#include "tst_client.moc"
