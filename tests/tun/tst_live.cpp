// ensureReady against the real helper program on the real port: installs it
// on a machine without the service, verifies it, launches nothing the second
// time, and refuses a foreign listener. Runs as root (the helper is started
// directly, as the client does for root); each test stops what it started by
// the pid file.

#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "core/vpn/desktop/desktop_tun_service.h"
#include "tun/tun_test_support.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

namespace {

// Drives the service's coroutine against a real helper process and checks the result code, the
// number of launches and the files left behind. await turns a task into an optional by running the
// event loop until a value arrives, so a timeout shows up as an empty optional. service builds a
// new service on the current work directory and counts launches in m_launches. init has to run
// first, to choose that directory and to see that the port is free, and cleanup frees the port
// again for the next test.
template <class T>
std::optional<T> await(QCoro::Task<T> task)
{
    std::optional<T> out;
    auto runner = storeResult(std::move(task), &out);
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 60'000))
        qWarning("ensureReady did not finish in time");
    return out;
}

}  // namespace

class LiveHelperTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_work;
    int m_launches = 0;

    DesktopTunService service()
    {
        auto adapter = std::make_shared<DesktopTunPlatformAdapter>(m_work, DesktopTunPlatform::linuxDesktop);
        adapter->executableDirectory = QStringLiteral(QEL_BIN_DIR);
        DesktopTunService s = DesktopTunService::forAdapter(adapter);
        // Copied before the member is replaced, or the wrapper would call itself. The wrapper
        // captures this, so the service must not outlive the test object.
        auto launch = s.launchHelper;
        s.launchHelper = [this, launch] {
            ++m_launches;
            return launch();
        };
        return s;
    }

    void stopHelper()
    {
        QFile pidFile(m_work + "/qel-cli.pid");
        // Without a pid file there is no helper to stop, as in the foreign listener test.
        if (!pidFile.open(QIODevice::ReadOnly))
            return;
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        pidFile.close();
        // toInt gives 0 for text that is not a number, and kill with pid 0 would signal the test's
        // own process group.
        QVERIFY(pid > 0);
        ::kill(pid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!pidFile.exists(), 10'000);
        // init skips the next test while the port still answers, so the port has to be closed
        // before cleanup returns.
        QTRY_VERIFY_WITH_TIMEOUT(!helperPortOpen(), 10'000);
    }

private slots:
    void init()
    {
        if (::geteuid() != 0)
            QSKIP("the helper is installed with root rights");
        if (helperPortOpen())
            QSKIP("something else already listens on 127.0.0.1:18020");
        // A directory per test function keeps the pid file and token of one test away from the
        // next.
        m_work = m_dir.path() + "/" + QTest::currentTestFunction();
        m_launches = 0;
    }

    void cleanup()
    {
        qunsetenv("QELCLI_TEST_NEVER_LISTEN");
        if (!m_work.isEmpty())
            stopHelper();
    }

    void installsVerifiesAndReusesTheHelper()
    {
        const DesktopTunService s = service();
        QCOMPARE(await(s.ensureReady()), std::optional(kDesktopTunReady));
        QCOMPARE(m_launches, 1);
        QVERIFY(QFile::exists(m_work + "/qel-cli.pid"));

        // The service answers the client's token, and only that.
        QFile tokenFile(m_work + "/tunnel-auth-token");
        QVERIFY(tokenFile.open(QIODevice::ReadOnly));
        const QByteArray token = tokenFile.readAll().trimmed();
        for (const auto& [sent, reply] : {std::pair{token, QByteArray("OK QelCli\n")}, std::pair{QByteArray("guess"), QByteArray("DENIED\n")}}) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, 18020);
            QVERIFY(socket.waitForConnected(5000));
            socket.write(sent + "\n");
            // Ends as soon as the whole reply is there, 10 bytes for the token or 7 for the guess,
            // or when the peer closes, so a short reply fails at the comparison.
            QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= reply.size() || socket.state() != QAbstractSocket::ConnectedState, 5000);
            QCOMPARE(socket.readAll(), reply);
        }

        QCOMPARE(await(s.ensureReady()), std::optional(kDesktopTunReady));
        QCOMPARE(m_launches, 1);
    }

    void foreignListener_isPortOccupied()
    {
        QTcpServer foreign;
        QVERIFY(foreign.listen(QHostAddress::LocalHost, 18020));
        const auto result = await(service().ensureReady());
        QVERIFY(result);
        QCOMPARE(result->code, DesktopTunFailureCode::portOccupied);
        QCOMPARE(m_launches, 0);
    }

    void neverListening_timesOutWithTheLogTail()
    {
        // Set before the launch so that the helper process can inherit it; cleanup removes it
        // again, even after a failed check.
        qputenv("QELCLI_TEST_NEVER_LISTEN", "1");
        auto log = captureLogs();
        DesktopTunService s = service();
        s.probeAttempts = 4;
        const auto result = await(s.ensureReady());
        QVERIFY(result);
        QCOMPARE(result->code, DesktopTunFailureCode::helperTimeout);
        QCOMPARE(m_launches, 1);
        // The log tail is part of the same log entry as the message, so one entry must hold both
        // the heading and the helper's text.
        const auto line = std::find_if(log->lines.begin(), log->lines.end(), [](const QString& l) {
            return l.startsWith("[DesktopTun] helper port readiness timed out\nhelper log tail:\n");
        });
        QVERIFY2(line != log->lines.end(), qPrintable(log->lines.join(" | ")));
        QVERIFY(line->contains("it will not listen"));
    }
};

QTEST_GUILESS_MAIN(LiveHelperTest)
#include "tst_live.moc"
