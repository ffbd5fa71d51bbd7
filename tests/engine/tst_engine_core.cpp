// The engine service against the real core library: set-up, configuration
// check, options, ordered start and stop on the workers, statuses, traffic
// and group clients.

#include "engine/log_capture.h"
#include "vpn_core/gen/message_port_registry.h"
#include "vpn_core/gen/singbox_native_library.h"
#include "vpn_core/singbox/service/ffi_singbox_service.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {


// Binding to port 0 makes the system choose a free port. The probe closes on return, so the core
// can then bind that number itself.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The smallest configuration these tests start: one mixed inbound on the given port and a selector
// over "direct". The selector is required, as the "no selector" row of validateConfig shows, and
// groupsAndUrlTest relies on its tag and default.
QByteArray minimalConfig(quint16 port)
{
    return QStringLiteral(R"({"inbounds":[{"type":"mixed","tag":"mixed-in","listen":"127.0.0.1","listen_port":%1}],)"
                          R"("outbounds":[{"type":"selector","tag":"select","outbounds":["direct"],"default":"direct"},)"
                          R"({"type":"direct","tag":"direct"}]})")
        .arg(port)
        .toUtf8();
}

}  // namespace

// All tests share one service and one status list. Qt Test runs the slots in the order of
// declaration, and each test that starts the core has to leave it stopped for the next.
class EngineCoreTest : public QObject {
    Q_OBJECT
private:
    // Declared before the service, so the directory is removed only after the service has been
    // destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<FFISingboxService> m_service;
    // Status texts in order of arrival. Tests clear the list before the action whose statuses they
    // want to see.
    QStringList m_statuses;
    Subscription m_statusSub;
    QString m_config;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Returns an empty string when the configuration is accepted, otherwise the error text. An
    // accepted configuration ends up at m_config, which is the file startCore runs, so a test
    // validates before it starts.
    QString validate(const QByteArray& text)
    {
        QFile temp(path(QStringLiteral("candidate.json")));
        if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write candidate");
        temp.write(text);
        // Closing flushes the buffered text; the service opens the file by its path and would
        // otherwise find it incomplete.
        temp.close();
        const auto result =
            QCoro::waitFor(m_service->validateConfigByPath(m_config, temp.fileName(), false));
        return result ? QString() : result.error();
    }

    // Waits for both the answer of start and the status, which comes separately through the
    // stream. Without the clear, a "started" left from an earlier run would end the wait at once.
    void startCore()
    {
        m_statuses.clear();
        const auto started = QCoro::waitFor(m_service->start(m_config, false));
        QVERIFY(started);
        QTRY_VERIFY(m_statuses.contains(QStringLiteral("SingboxStatus.started()")));
    }

    // Waiting for the status keeps a late "stopped" out of the next test's list. The null alert
    // tells a requested stop from a failed start.
    void stopCore()
    {
        m_statuses.clear();
        QVERIFY(QCoro::waitFor(m_service->stop()));
        QTRY_VERIFY(m_statuses.contains(QStringLiteral("SingboxStatus.stopped(alert: null, message: null)")));
    }

private slots:
    void initTestCase()
    {
        SingboxNativeLibrary::setPathOverride(QStringLiteral(QEL_CORE_LIBRARY_FILE));
        m_service = std::make_unique<FFISingboxService>();
        QCoro::waitFor(m_service->init());
        // Subscribed once for the whole run and cancelled in cleanupTestCase, because the listener
        // writes to this object.
        m_statusSub = m_service->statusStream().listen([this](const SingboxStatus& s) { m_statuses << s.toString(); });
        const Directories dirs{m_dir.filePath(QStringLiteral("base")), m_dir.filePath(QStringLiteral("tmp")),
                               m_dir.filePath(QStringLiteral("work"))};
        const auto setup = QCoro::waitFor(m_service->setup(dirs, false));
        QVERIFY2(setup, setup ? "" : qPrintable(setup.error()));
        m_config = path(QStringLiteral("configs/profile.json"));
    }

    void validateConfig_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("minimal") << minimalConfig(freeLoopbackPort()) << QString();
        QTest::newRow("not JSON") << QByteArray("{") << QStringLiteral("configuration is not valid JSON");
        QTest::newRow("no selector")
            << QByteArray(R"({"inbounds":[{"type":"mixed","listen":"127.0.0.1","listen_port":1080}],"outbounds":[{"type":"direct","tag":"direct"}]})")
            << QStringLiteral("configuration has no outbound of type \"selector\"");
    }
    void validateConfig()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const QString answer = validate(text);
        // An empty expected error means the text must be accepted and the file put in place.
        // Refusals are compared by their beginning only, so any detail that follows does not
        // matter.
        if (error.isEmpty()) {
            QCOMPARE(answer, QString());
            QVERIFY(QFile::exists(m_config));
        } else {
            QVERIFY2(answer.startsWith(error), qPrintable(answer));
        }
    }

    // A stop made right after a start reaches the core after it.
    void startThenStopInOrder()
    {
        QCOMPARE(validate(minimalConfig(freeLoopbackPort())), QString());
        SingboxConfigOption options;
        options.mixedPort = 13334;
        options.connectionTestUrl = QStringLiteral("http://127.0.0.1:9/generate_204");
        QVERIFY(QCoro::waitFor(m_service->changeOptions(options)));

        auto printer = LogCapture::install();
        m_statuses.clear();
        // Both calls are made before either is awaited, so the stop is requested without waiting
        // for the start to finish.
        auto start = m_service->start(m_config, true);
        auto stop = m_service->stop();
        const auto started = QCoro::waitFor(std::move(start));
        const auto stopped = QCoro::waitFor(std::move(stop));
        // Uninstalled before the checks, since a failing QVERIFY returns from the test and would
        // leave the capture installed.
        LogCapture::uninstall();
        QVERIFY(started);
        QVERIFY(stopped);
        // Compares the whole list: a stop that overtook the start, or a status missing or sent
        // twice, fails here.
        QTRY_COMPARE(m_statuses, (QStringList{"SingboxStatus.starting()", "SingboxStatus.started()",
                                             "SingboxStatus.stopping()",
                                             "SingboxStatus.stopped(alert: null, message: null)"}));
        // The flag passed to start shows up inverted in the log: true above gives a memory limit
        // of false.
        QVERIFY(printer->lines().contains(QStringLiteral("FFISingboxService: starting, memory limit: [false]")));
    }

    void refusedOptionsAreTheCoresText()
    {
        SingboxConfigOption options;  // mixed-port 0 is refused by the core
        const auto answer = QCoro::waitFor(m_service->changeOptions(options));
        QVERIFY(!answer);
        QCOMPARE(answer.error(), QStringLiteral("option \"mixed-port\" must be a port from 1 to 65535"));
        // A refusal does not stick: the same options with a valid port are accepted afterwards.
        options.mixedPort = 13334;
        QVERIFY(QCoro::waitFor(m_service->changeOptions(options)));
    }

    // The call to start itself succeeds even for an empty file; the failure is reported only
    // through the status stream, as "starting" followed by "stopped" with an alert, with no
    // "started" between them.
    void startFailureArrivesAsStoppedWithAlert()
    {
        QFile empty(path(QStringLiteral("empty.json")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        m_statuses.clear();
        QVERIFY(QCoro::waitFor(m_service->start(empty.fileName(), false)));
        QTRY_COMPARE(m_statuses.size(), 2);
        QCOMPARE(m_statuses[0], QStringLiteral("SingboxStatus.starting()"));
        QVERIFY2(m_statuses[1].startsWith(
                     QStringLiteral("SingboxStatus.stopped(alert: SingboxAlert.emptyConfiguration, message: ")),
                 qPrintable(m_statuses[1]));
    }

    // Both watchers share one port. It must outlive the first listener and close with the last
    // one, after which the port id is 0 again.
    void trafficClientStartedOnceAndStoppedWithTheLastListener()
    {
        QCOMPARE(validate(minimalConfig(freeLoopbackPort())), QString());
        startCore();
        auto first = m_service->watchStats();
        const qint64 port = m_service->statsPortId();
        auto second = m_service->watchStats();
        QCOMPARE(m_service->statsPortId(), port);

        QList<SingboxStats> a, b;
        // Held by pointer so that each subscription can be ended on its own by a reset.
        auto subA = std::make_unique<Subscription>(first.listen([&](const SingboxStats& s) { a << s; }));
        auto subB = std::make_unique<Subscription>(second.listen([&](const SingboxStats& s) { b << s; }));
        // Delivers a message straight to the port, so the test need not wait for the core to
        // report traffic.
        MessagePortRegistry::instance().deliver(port, QStringLiteral(
            R"({"connections-in":0,"connections-out":0,"uplink":0,"downlink":0,"uplink-total":7,"downlink-total":9})"));
        QTRY_VERIFY(!a.isEmpty() && !b.isEmpty());
        QCOMPARE(a.last(), b.last());

        subA.reset();
        QCOMPARE(m_service->statsPortId(), port);
        QVERIFY(MessagePortRegistry::instance().isOpen(port));
        subB.reset();
        QCOMPARE(m_service->statsPortId(), qint64(0));
        QVERIFY(!MessagePortRegistry::instance().isOpen(port));

        // Asking again opens a new port and client.
        auto again = m_service->watchStats();
        QVERIFY(m_service->statsPortId() != 0 && m_service->statsPortId() != port);
        { auto sub = again.listen([](const SingboxStats&) {}); }
        // The block above ended the only subscription, which closed the new client too.
        QCOMPARE(m_service->statsPortId(), qint64(0));
        stopCore();
    }

    void groupsAndUrlTest()
    {
        const quint16 proxyPort = freeLoopbackPort();
        QCOMPARE(validate(minimalConfig(proxyPort)), QString());
        startCore();
        // The started core serves the configuration's mixed inbound.
        QTcpSocket proxy;
        proxy.connectToHost(QHostAddress::LocalHost, proxyPort);
        QVERIFY(proxy.waitForConnected(5000));
        proxy.abort();
        QList<QList<SingboxOutboundGroup>> seen;
        auto groups = m_service->watchActiveGroups();
        auto sub = groups.listen([&](const QList<SingboxOutboundGroup>& g) { seen << g; });
        QTRY_VERIFY(!seen.isEmpty());
        // The configuration has two outbounds, but only the selector counts as a group; "direct"
        // appears as its selected member.
        QCOMPARE(seen.first().size(), 1);
        QCOMPARE(seen.first().first().tag, QStringLiteral("select"));
        QCOMPARE(seen.first().first().type, ProxyType::selector);
        QCOMPARE(seen.first().first().selected, QStringLiteral("direct"));

        // An unknown group comes back as an error value, whereas watching clients on a stopped
        // core throws.
        const auto missing = QCoro::waitFor(m_service->urlTest(QStringLiteral("nope")));
        QVERIFY(!missing);
        QCOMPARE(missing.error(), QStringLiteral("outbound group not found: nope"));
        sub.cancel();
        stopCore();
    }

    // Relies on the tests before it having stopped the core. The port id must still be 0 after the
    // refusal, so a failed watch leaves no port behind.
    void clientsRefusedWhileStopped()
    {
        QVERIFY_THROWS_EXCEPTION(QelError, m_service->watchStats());
        QCOMPARE(m_service->statsPortId(), qint64(0));
        try {
            m_service->watchActiveGroups();
            QFAIL("groups client started on a stopped core");
        } catch (const QelError& e) {
            QCOMPARE(e.message(), QStringLiteral("core is not running"));
        }
    }

    void unloadableLibraryThrows()
    {
        QVERIFY_THROWS_EXCEPTION(QelError, SingboxNativeLibrary(path(QStringLiteral("no-such-libcore.so"))));
        // The failed load leaves the path override from initTestCase in force.
        QCOMPARE(SingboxNativeLibrary::locate(), QStringLiteral(QEL_CORE_LIBRARY_FILE));
    }

    void cleanupTestCase()
    {
        // Cancelled first, so a status from the stop below no longer reaches the list. The result
        // of that stop is ignored because the core is normally stopped already.
        m_statusSub.cancel();
        QCoro::waitFor(m_service->stop());
    }
};

// Needs no display, but still provides the application object and event loop that waitFor and the
// QTRY macros depend on.
QTEST_GUILESS_MAIN(EngineCoreTest)
#include "tst_engine_core.moc"
