// The connect road end to end: a guest signs in, loads the lines, connects
// (automatic and a chosen line) through our core library and our tunnel
// helper, the service's calls go through the local proxy while connected,
// and a disconnect leaves one history record and direct calls again. The
// failure cases each end disconnected with the right error and nothing left
// listening on the local proxy port.

#include "e2e/connect_world.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"

#include <QtTest>

using namespace qel;
using namespace qel::e2e;

namespace {

bool coreFailSwitchSet() { return qEnvironmentVariableIsSet("QEL_CORE_FAIL_START"); }

QString translated(const QString& key) { return LocaleSettings::instance().currentTranslations()[key].text(); }

}  // namespace

class TstConnect : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectWorld> m_world;
    QList<CountryModel> m_lines;

    void waitDisconnected()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_world->state().isDisconnected(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!portListening(kMixedPort), 10000);
        QVERIFY(!desktopHttpViaLocalProxy());
    }

    // Presses connect and expects it to fail with code and message.
    void expectFailedConnect(int code, const QString& message)
    {
        const auto before = m_world->history().size();
        auto outcome = m_world->press();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 90000);
        QCOMPARE(outcome->code, std::optional<int>(code));
        if (!message.isEmpty())
            QCOMPARE(outcome->message, message);
        waitDisconnected();
        QCOMPARE(m_world->history().size(), before);
        QVERIFY(!m_world->container->read(connectedNodeProvider)->value());
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the tunnel helper is started with root rights");
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        m_world = std::make_unique<ConnectWorld>();
        const auto error = m_world->setUp();
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        const auto lines = m_world->loadLines();
        QVERIFY(lines);
        QVERIFY(!lines->isEmpty());
        m_lines = *lines;
    }

    void cleanupTestCase() { m_world.reset(); }

    void init()
    {
        m_world->service.clearSwitches();
        m_world->toasts->messages.clear();
        m_world->container->read(linePermissionPromptProvider)->set(std::nullopt);
        m_world->chooseAutomatic();
    }

    // Runs before the helper was ever started: nothing to find beside the executable.
    void helperMissing_endsDisconnected()
    {
        if (coreFailSwitchSet())
            QSKIP("run without the core's start failure");
        m_world->adapter->executableDirectory = m_world->emptyFolder();
        expectFailedConnect(-4, translated(QStringLiteral("desktop.tunError.helperMissing")));
        m_world->adapter->executableDirectory = QStringLiteral(QEL_BIN_DIR);
        QVERIFY(!portListening(kHelperPort));
        QVERIFY(m_world->requestsTo(QStringLiteral("/api/start_connect")).isEmpty());
    }

    void connectsUsesTheTunnelAndRecords_data()
    {
        QTest::addColumn<QString>("lineId");  // empty: automatic
        QTest::addColumn<qint64>("node");
        QTest::addColumn<ConnectionMode>("mode");
        QTest::newRow("automatic, smart") << QString() << qint64(501) << ConnectionMode::smart;
        QTest::newRow("chosen line, global") << QStringLiteral("12") << qint64(502) << ConnectionMode::global;
    }
    void connectsUsesTheTunnelAndRecords()
    {
        if (coreFailSwitchSet())
            QSKIP("run without the core's start failure");
        QFETCH(QString, lineId);
        QFETCH(qint64, node);
        QFETCH(ConnectionMode, mode);
        ConnectWorld& w = *m_world;
        if (!lineId.isEmpty()) {
            const auto line = std::find_if(m_lines.begin(), m_lines.end(),
                                           [&](const CountryModel& l) { return l.lineId == lineId; });
            QVERIFY(line != m_lines.end());
            const auto error = w.chooseLine(*line);
            QVERIFY2(!error, qPrintable(error.value_or(QString())));
        }
        QVERIFY(!w.finish(w.notifier()->setConnectionMode(mode), 10000));
        const auto historyBefore = w.history().size();
        const auto startsBefore = w.requestsTo(QStringLiteral("/api/start_connect")).size();
        const auto stopsBefore = w.requestsTo(QStringLiteral("/api/stop_connect")).size();

        auto connecting = w.press();
        QTRY_VERIFY_WITH_TIMEOUT(connecting->done, 90000);
        QVERIFY2(!connecting->code, qPrintable(connecting->message));
        QTRY_VERIFY_WITH_TIMEOUT(w.state().isConnected(), 30000);
        QVERIFY(portListening(kMixedPort));
        QVERIFY(portListening(kHelperPort));
        const auto shown = w.container->read(connectedNodeProvider)->value();
        QVERIFY(shown);
        QCOMPARE(shown->nodeId, node);
        QCOMPARE(shown->isAuto, lineId.isEmpty());

        // Business calls now go through the core's local proxy: its counters rise.
        QTRY_VERIFY_WITH_TIMEOUT(desktopHttpViaLocalProxy(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.traffic().durationSeconds > 0, 10000);
        const qint64 upBefore = w.traffic().uploadTotal;
        const qint64 downBefore = w.traffic().downloadTotal;
        QVERIFY(w.businessCall());
        QVERIFY(w.businessCall());
        QTRY_VERIFY_WITH_TIMEOUT(w.traffic().uploadTotal > upBefore, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.traffic().downloadTotal > downBefore, 10000);

        // The service hears of the connection with the node in use, although
        // the report leaves just as business HTTP moves to the local proxy.
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/start_connect")).size(), startsBefore + 1, 10000);
        const auto starts = w.requestsTo(QStringLiteral("/api/start_connect"));
        if (starts.size() > startsBefore)
            QCOMPARE(nlohmann::ordered_json::parse(starts.last().body.toStdString()).value("id", nlohmann::ordered_json()),
                     nlohmann::ordered_json(node));

        // The delay is measured against the loopback connectivity check.
        QTRY_VERIFY_WITH_TIMEOUT(w.container->read(connectionDelayProvider)->value() > 0, 20000);
        QVERIFY(w.check.hits > 0);
        QVERIFY(w.container->read(connectionDelayProvider)->value() < 6000);

        auto stopping = w.press();
        QTRY_VERIFY_WITH_TIMEOUT(stopping->done, 30000);
        QVERIFY2(!stopping->code, qPrintable(stopping->message));
        waitDisconnected();
        // The connection the service heard of is closed again.
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/stop_connect")).size(), stopsBefore + 1, 10000);

        QTRY_COMPARE_WITH_TIMEOUT(w.history().size(), historyBefore + 1, 10000);
        const ConnectionRecord& record = w.history().first();
        QCOMPARE(record.nodeId, node);
        QCOMPARE(record.mode, enumName(mode));
        QCOMPARE(record.isAuto, lineId.isEmpty());
        QVERIFY(record.up > 0);

        // Direct again: the service answers without the proxy.
        QVERIFY(w.businessCall());
        QVERIFY(!portListening(kMixedPort));
    }

    void serviceDown_endsDisconnected()
    {
        if (coreFailSwitchSet())
            QSKIP("run without the core's start failure");
        ConnectWorld& w = *m_world;
        const quint16 port = w.service.port();
        w.service.close();
        expectFailedConnect(-4, translated(QStringLiteral("errors.connectNotEstablished")));
        QVERIFY(!w.toasts->messages.isEmpty());
        QVERIFY(w.service.start(port));
    }

    void linePermission_raisesThePrompt_data()
    {
        QTest::addColumn<QString>("lineId");
        QTest::addColumn<QString>("path");
        QTest::newRow("automatic") << QString() << QStringLiteral("/api/auto_node_list");
        QTest::newRow("chosen line") << QStringLiteral("31") << QStringLiteral("/api/node_list");
    }
    void linePermission_raisesThePrompt()
    {
        if (coreFailSwitchSet())
            QSKIP("run without the core's start failure");
        QFETCH(QString, lineId);
        QFETCH(QString, path);
        ConnectWorld& w = *m_world;
        if (!lineId.isEmpty()) {
            const auto line = std::find_if(m_lines.begin(), m_lines.end(),
                                           [&](const CountryModel& l) { return l.lineId == lineId; });
            QVERIFY(line != m_lines.end());
            QVERIFY(!w.chooseLine(*line));
        }
        service::ServiceSwitch denied;
        denied.businessCode = 40043;
        denied.message = QStringLiteral("line not allowed");
        w.service.setSwitch(path, denied);
        expectFailedConnect(-4, QString());
        QCOMPARE(w.container->read(linePermissionPromptProvider)->value(), std::optional<int>(40043));
    }

    // Its own process (a second test entry sets QEL_CORE_FAIL_START before the
    // core's setup reads it).
    void coreFailsToStart_endsDisconnected()
    {
        if (!coreFailSwitchSet())
            QSKIP("needs QEL_CORE_FAIL_START in the environment");
        // The core refuses after its start call returned or before; either
        // way the user is told and the connect ends disconnected.
        const auto before = m_world->history().size();
        auto outcome = m_world->press();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 90000);
        if (outcome->code)
            QCOMPARE(*outcome->code, -4);
        else
            QTRY_VERIFY_WITH_TIMEOUT(m_world->toasts->messages.contains(translated(QStringLiteral("errors.connectNotEstablishedDetail"))),
                                     30000);
        waitDisconnected();
        QCOMPARE(m_world->history().size(), before);
        QVERIFY(!m_world->container->read(connectedNodeProvider)->value());
        QVERIFY(!m_world->container->read(pendingNodeReportProvider)->value());
        QVERIFY(m_world->requestsTo(QStringLiteral("/api/start_connect")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstConnect)
#include "tst_connect.moc"
