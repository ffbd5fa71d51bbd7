// The helper program: refuses bad token files without printing them, runs a
// detached service on 127.0.0.1:18020 that answers only the token, reports
// and removes it, and honours the test switches for the client's failure
// paths.

#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Letters, digits, "-" and "_" only. The wrong tokens of refusals_data() and
// serviceAnswersOnlyTheToken() are mostly made from this one by cutting, replacing or adding a
// character at its end.
const QByteArray kToken = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde";  // 43 characters

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

// Runs the helper to its end and collects what it printed. The child gets this test's own
// environment with the entries of env added or replaced, which is how the test switches reach it.
// A helper that hangs for 20 s ends the whole test program through qFatal, since no Outcome could
// be returned for it.
Outcome runHelper(const QStringList& args, const QMap<QString, QString>& env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(QELCLI_PATH), args);
    if (!p.waitForFinished(20'000))
        qFatal("QelCli did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Asks by really connecting, so it sees a listener whoever owns it. The socket closes again on
// return, without a line having been sent.
bool portOpen()
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, 18020);
    return s.waitForConnected(1000);
}

// Sends one line and returns the reply with its newline, so expected values must end in "\n".
// Reading stops at the newline, or when nothing arrives for 5 s or the peer closes; what came
// until then is returned.
QByteArray ask(const QByteArray& line)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, 18020);
    if (!s.waitForConnected(5000))
        return "no connection";
    s.write(line + "\n");
    QByteArray reply;
    // No event loop runs here: waitForReadyRead() also pushes out the line that write() only
    // queued.
    while (!reply.endsWith('\n') && s.waitForReadyRead(5000))
        reply += s.readAll();
    return reply;
}

}  // namespace

// Each test and data row works in its own directory under m_dir, but the port is one for all. So
// init() must find it free and cleanup() must leave it free, or the tests after it are skipped.
class HelperCliTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set anew by init(), for example ".../refusals-short_token".
    QString m_work;
    QString m_token;

    // Truncates, so that refusals() can replace the valid file init() wrote. The mode is set
    // explicitly after writing, which makes it independent of the umask.
    void writeToken(const QByteArray& content, QFile::Permissions mode)
    {
        QFile f(m_token);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QVERIFY(f.setPermissions(mode));
    }

    QStringList install() const { return {"-D", m_work, "tunnel", "install", "--auth-token-file", m_token}; }

    // Returns 0 for a missing pid file and also for one without a number in it, as toInt() yields
    // 0 then. The tests read 0 as "no service of this directory".
    pid_t servicePid() const
    {
        QFile f(m_work + "/qel-cli.pid");
        return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
    }

    // The log lies in the temporary directory, not in m_work, so it isn't separate for each test.
    // An unreadable log comes back as empty text.
    QString logText() const
    {
        QFile f(QDir::tempPath() + "/qel-cli.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        if (portOpen())
            QSKIP("something else already listens on 127.0.0.1:18020");
        m_work = m_dir.path() + "/" + QTest::currentTestFunction();
        if (QTest::currentDataTag())
            m_work += QString("-") + QTest::currentDataTag();
        // Row names such as "short token" bring spaces into the directory name.
        m_work.replace(' ', '_');
        QVERIFY(QDir().mkpath(m_work));
        m_token = m_work + "/tunnel-auth-token";
        writeToken(kToken + "\n", QFile::ReadOwner | QFile::WriteOwner);
    }

    void cleanup()
    {
        // Stop whatever this test started, by its pid only.
        if (const pid_t pid = servicePid(); pid > 0) {
            ::kill(pid, SIGTERM);
            // The pid file going away is the sign that the service handled the signal and ended;
            // the port is waited for separately, because the next init() looks at it.
            QTRY_VERIFY_WITH_TIMEOUT(servicePid() == 0, 10'000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!portOpen(), 10'000);
    }

    // Exit code 2 stands for a token file that is refused, 3 for a refused install and 126 for a
    // dismissed one. The mode travels as an int and is cast back to permissions in refusals().
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const int ownerOnly = int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("readable by others") << kToken << int(ownerOnly | QFile::ReadOther) << "" << 2 << "readable or writable by others";
        QTest::newRow("short token") << QByteArray("abc") << ownerOnly << "" << 2 << "does not hold a valid token";
        // 42 characters and "=" make 43 again, so the length is right and only the last character
        // can be the reason for the refusal.
        QTest::newRow("padding characters") << QByteArray(kToken.left(42) + "=") << ownerOnly << "" << 2 << "does not hold a valid token";
        QTest::newRow("failed switch") << kToken << ownerOnly << "QELCLI_TEST_FAIL" << 3 << "install refused";
        QTest::newRow("cancelled switch") << kToken << ownerOnly << "QELCLI_TEST_CANCEL" << 126 << "dismissed";
    }

    void refusals()
    {
        QFETCH(QByteArray, token);
        QFETCH(int, mode);
        QFETCH(QString, switchName);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        writeToken(token, QFile::Permissions(mode));
        QMap<QString, QString> env;
        if (!switchName.isEmpty())
            env[switchName] = "1";
        const Outcome r = runHelper(install(), env);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The token must not be echoed. Tokens under 8 characters are exempt, as "abc" could turn
        // up in a path or message by chance.
        QVERIFY(!r.err.contains(QString::fromLatin1(token)) || token.size() < 8);
        QVERIFY(!portOpen());
        QCOMPARE(servicePid(), 0);
    }

    // A token file that doesn't exist gives 2 like a bad one, while a relative directory or
    // missing options are usage errors and give 64.
    void missingTokenFileAndBadUsage()
    {
        QCOMPARE(runHelper({"-D", m_work, "tunnel", "install", "--auth-token-file", m_work + "/none"}).exitCode, 2);
        QCOMPARE(runHelper({"-D", "relative", "tunnel", "status"}).exitCode, 64);
        QCOMPARE(runHelper({"tunnel", "install"}).exitCode, 64);
    }

    void serviceAnswersOnlyTheToken()
    {
        const Outcome first = runHelper(install());
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.out.contains("listening on 127.0.0.1:18020"), qPrintable(first.out + first.err));
        const pid_t pid = servicePid();
        QVERIFY(pid > 0);

        // Detached: its own session, standard streams closed, named QelCli.
        QCOMPARE(::getsid(pid) == ::getsid(0), false);
        QCOMPARE(QFile::symLinkTarget(QString("/proc/%1/fd/0").arg(pid)), QString("/dev/null"));
        QFile comm(QString("/proc/%1/comm").arg(pid));
        QVERIFY(comm.open(QIODevice::ReadOnly));
        QCOMPARE(comm.readAll().trimmed(), QByteArray("QelCli"));

        QCOMPARE(ask(kToken), QByteArray("OK QelCli\n"));
        // One character short, one too long and an empty line: a matching beginning isn't enough.
        QCOMPARE(ask(kToken.left(42)), QByteArray("DENIED\n"));
        QCOMPARE(ask(kToken + "x"), QByteArray("DENIED\n"));
        QCOMPARE(ask(""), QByteArray("DENIED\n"));

        // A second install leaves the running service alone: it succeeds and the pid stays the
        // same.
        const Outcome again = runHelper(install());
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.contains("already running"));
        QCOMPARE(servicePid(), pid);

        const Outcome status = runHelper({"-D", m_work, "tunnel", "status"});
        QCOMPARE(status.exitCode, 0);
        QCOMPARE(status.out.trimmed(), QString("running pid=%1").arg(pid));

        const QString log = logText();
        // Checked first, because it proves the log was read; on empty text the next check would
        // pass without meaning anything.
        QVERIFY(log.contains("client refused: wrong token"));
        QVERIFY(!log.contains(QString::fromLatin1(kToken)));

        // Uninstall returns only when the service is gone: pid file and port are checked at once,
        // without waiting. Status then answers 3 instead of 0.
        QCOMPARE(runHelper({"-D", m_work, "tunnel", "uninstall"}).exitCode, 0);
        QCOMPARE(servicePid(), 0);
        QVERIFY(!portOpen());
        QCOMPARE(runHelper({"-D", m_work, "tunnel", "status"}).exitCode, 3);
    }

    void lateAndNeverListening_data()
    {
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("listensLater");
        QTest::newRow("late") << "QELCLI_TEST_LATE_MS" << "300" << true;
        QTest::newRow("never") << "QELCLI_TEST_NEVER_LISTEN" << "1" << false;
    }

    // In both rows install reports success with "service started" instead of "listening on", so
    // its exit code 0 doesn't promise an open port.
    void lateAndNeverListening()
    {
        QFETCH(QString, switchName);
        QFETCH(QString, value);
        QFETCH(bool, listensLater);
        const Outcome r = runHelper(install(), {{switchName, value}});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("service started"));
        QVERIFY(servicePid() > 0);
        if (listensLater) {
            QTRY_VERIFY_WITH_TIMEOUT(portOpen(), 10'000);
            QCOMPARE(ask(kToken), QByteArray("OK QelCli\n"));
        } else {
            QVERIFY(!portOpen());
            // Signal 0 delivers nothing and only asks whether the process exists: it is alive
            // though it doesn't listen.
            QCOMPARE(::kill(servicePid(), 0), 0);
        }
    }
};

QTEST_GUILESS_MAIN(HelperCliTest)
#include "tst_helper_cli.moc"
