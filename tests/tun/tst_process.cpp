// The child process runner with real commands; its time limit runs on the
// fake clock, so the time-out path is driven, not waited for.

#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"
#include "core/vpn/desktop/desktop_tun_process.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

// Runs real commands through runDesktopTunProcess and checks the exit, the time limit and a failed
// start. Each test calls start(), a coroutine that leaves its outcome in a Run on the test's
// stack, then spins the event loop until that outcome shows. The child and the waits run in real
// time, while the limit moves only when a test advances the fake clock. Run must therefore outlive
// the coroutine that writes to it.
struct Run {
    std::optional<DesktopTunProcessResult> result;
    QString error;
};

// The command is taken by value, so it lives in the coroutine's frame across the suspension. A
// QelError becomes text here because nobody awaits the task to receive it.
QCoro::Task<void> start(Run* run, QString exe, QStringList args, qint64 limit)
{
    try {
        run->result = co_await runDesktopTunProcess(std::move(exe), std::move(args), limit);
    } catch (const QelError& e) {
        run->error = e.message();
    }
}

}  // namespace

class ProcessRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void exits_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("prints and exits 0") << "echo hello" << 0 << "hello\n" << "";
        QTest::newRow("exit 1 with an error text") << "echo oops >&2; exit 1" << 1 << "" << "oops\n";
        // Neither byte can occur in UTF-8, so each turns into its own U+FFFD and the letters
        // around them survive.
        QTest::newRow("bytes that are not UTF-8") << "printf 'a\\377\\376b'" << 0 << "a\uFFFD\uFFFDb" << "";
        // The two bytes together encode é. The pause lets them arrive in separate reads, where
        // decoding each read alone would give replacement characters.
        QTest::newRow("character split between writes") << "printf '\\303'; sleep 0.2; printf '\\251'" << 0 << "\u00E9" << "";
    }

    void exits()
    {
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        ScopedFakeClock clock;
        Run run;
        auto task = start(&run, "/bin/sh", {"-c", script}, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(run.result.has_value(), 10'000);
        QCOMPARE(run.result->completion, DesktopTunProcessCompletion::exited);
        QCOMPARE(run.result->exitCode, exitCode);
        QCOMPARE(run.result->stdoutText, out);
        QCOMPARE(run.result->stderrText, err);
        QVERIFY(!run.result->outputReadFailed);
    }

    void timeLimit_terminatesThenKills()
    {
        QTemporaryDir dir;
        const QString started = dir.path() + "/started";
        const QString termed = dir.path() + "/termed";
        // Notes SIGTERM and carries on; only SIGKILL ends it.
        const QString script = QStringLiteral("trap 'touch %2' TERM; echo before; touch %1; "
                                              "while :; do sleep 0.05; done")
                                   .arg(started, termed);
        ScopedFakeClock clock;
        Run run;
        auto task = start(&run, "/bin/sh", {"-c", script}, 2000);
        // The script makes this file after setting its trap and printing, so SIGTERM cannot arrive
        // before the trap is ready.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10'000);

        clock->advance(1999);
        QVERIFY(!QFile::exists(termed));
        clock->advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(termed), 10'000);
        // The shell outlived SIGTERM, so there is no result until the further 1000 ms bring
        // SIGKILL.
        QVERIFY(!run.result);

        clock->advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(run.result.has_value(), 10'000);
        QCOMPARE(run.result->completion, DesktopTunProcessCompletion::timedOut);
        // A killed child has no exit code, but what it printed earlier is kept.
        QCOMPARE(run.result->exitCode, std::nullopt);
        QCOMPARE(run.result->stdoutText, QString("before\n"));
    }

    void missingExecutable_throws()
    {
        ScopedFakeClock clock;
        Run run;
        auto task = start(&run, "/nonexistent/QelCli", {}, 2000);
        // Waiting for either outcome lets an unexpected result fail at the next check instead of
        // running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!run.error.isEmpty() || run.result, 10'000);
        QVERIFY(!run.result);
        QVERIFY(run.error.contains("/nonexistent/QelCli"));
    }
};

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "tst_process.moc"
