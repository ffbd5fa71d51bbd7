// The real client program's app.log when its writes fail, signed in as a
// guest against the local service: once the files can be written again,
// app.log takes the run's lines again, with one line saying how many it
// missed. Its support files read-only at start (app.log immutable, which
// holds for root too), or its disk filling while it runs (its support
// folder a small file system of its own, filled and then freed).
//
// Log lines on demand: the router notes every location without a screen.

#include "paths/paths_client.h"
#include "support/small_disk.h"

using namespace qel;
using namespace qel::test;

namespace {

// A QtTest column holds it as an int.
enum class Fault { readOnlyAtStart, diskFullWhileRunning };

bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

class LogClientReliabilityTest : public QObject {
    Q_OBJECT

    QByteArray appLog(ClientProcess& client)
    {
        QFile f(QDir(client.supportDir()).filePath(QStringLiteral("app.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray printed(ClientProcess& client)
    {
        QFile f(QDir(client.supportDir()).filePath(QStringLiteral("../output")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Logs "no route for /log-probe-<name>-<n>" now and then until `until`
    // holds.
    static bool probeUntil(PathsClient& paths, const QString& name, const std::function<bool()>& until)
    {
        int n = 0;
        return paths.client.waitUntil(
            [&] {
                paths.navigate(QStringLiteral("push"), QStringLiteral("/log-probe-%1-%2").arg(name).arg(++n));
                paths.navigate(QStringLiteral("go"), QStringLiteral("/"));
                return until();
            },
            120'000);
    }

private slots:
    void appLogResumes_data()
    {
        QTest::addColumn<int>("faultValue");
        QTest::newRow("read-only at start") << int(Fault::readOnlyAtStart);
        QTest::newRow("disk full while running") << int(Fault::diskFullWhileRunning);
    }
    void appLogResumes()
    {
        QFETCH(int, faultValue);
        const Fault fault = Fault(faultValue);
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        SmallDisk disk;
        PathsClient paths;
        const QString support = paths.client.supportDir();
        const QString log = QDir(support).filePath(QStringLiteral("app.log"));
        QDir().mkpath(support);
        if (fault == Fault::readOnlyAtStart) {
            QFile old(log);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the last run's line\n");
            old.close();
            if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), log}))
                QSKIP("files cannot be made immutable here");
        } else if (!disk.mountAt(support)) {
            QSKIP("no file system of its own can be mounted here");
        }
        QVERIFY(paths.start());

        if (fault == Fault::readOnlyAtStart) {
            // The console has the run's lines; app.log none of them.
            QVERIFY(probeUntil(paths, QStringLiteral("ro"),
                               [&] { return printed(paths.client).contains("no route for /log-probe-ro"); }));
            QCOMPARE(appLog(paths.client), QByteArray("the last run's line\n"));
            QVERIFY(run(QStringLiteral("chattr"), {QStringLiteral("-i"), log}));
        } else {
            QVERIFY(appLog(paths.client).contains("[I] bootstrap: "));
            const QString filler = QDir(support).filePath(QStringLiteral("filler"));
            SmallDisk::fill(filler);
            QVERIFY2(probeUntil(paths, QStringLiteral("full"),
                                [&] { return printed(paths.client).contains("cannot write log file"); }),
                     paths.log());
            QVERIFY(QFile::remove(filler));
        }

        QVERIFY2(probeUntil(paths, QStringLiteral("after"),
                            [&] { return appLog(paths.client).contains("no route for /log-probe-after-"); }),
                 paths.log());
        const QByteArray text = appLog(paths.client);
        QVERIFY(text.contains(" - [W] app: "));
        QVERIFY(text.contains(" log records could not be written to this file"));
        if (fault == Fault::readOnlyAtStart)
            QVERIFY(!text.contains("the last run's line"));
        else
            QVERIFY(text.contains("[I] bootstrap: "));  // this run's lines before the disk filled stay
        paths.client.stop();
    }
};

QTEST_MAIN(LogClientReliabilityTest)
#include "tst_log_client.moc"
