// The real client program started on a full disk (as root): its support
// folder and its cache folder on one small file system of their own, filled
// to the last page before the start, signed in as a guest against the local
// service. The client comes up on home and stays up (the graphics stack's
// on-disk caches among the writes that fail), says that settings and
// history cannot be saved, in its log and on screen, and leaves the
// preferences it could not write as they were.

#include "paths/paths_client.h"
#include "support/client_liveness.h"
#include "support/small_disk.h"

using namespace qel;
using namespace qel::test;

class FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnAFullDisk()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        SmallDisk disk;
        PathsClient paths;
        const QString support = paths.client.supportDir();
        QDir().mkpath(support);
        if (!disk.mountAt(support, 16))
            QSKIP("no file system of its own can be mounted here");
        QVERIFY(paths.service.start(kPathsServicePort));
        QVERIFY(storeGuestSession(support, paths.service.baseUrl()));
        const QString preferences = QDir(support).filePath(QStringLiteral("preferences.json"));
        QFile stored(preferences);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        stored.close();
        SmallDisk::fill(QDir(support).filePath(QStringLiteral("filler")));

        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(support).filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        ClientProcess& client = paths.client;
        QVERIFY2(client.start(QStringLiteral(QEL_BIN_DIR "/qel"), env), client.printLog());
        QVERIFY2(client.waitFor(QStringLiteral("homePage"), 60'000), client.printLog());
        QVERIFY2(paths.settled(), client.printLog());

        QVERIFY2(client.waitForText(QStringLiteral("Settings and history can't be saved: the disk is full."), 30'000),
                 client.printLog());
        // Up and drawing: a page away and back, the window on screen.
        QVERIFY(paths.navigate(QStringLiteral("push"), QStringLiteral("/settings")));
        QVERIFY2(paths.reaches(QStringLiteral("/settings")), client.printLog());
        QVERIFY(paths.navigate(QStringLiteral("go"), QStringLiteral("/")));
        QVERIFY2(paths.reaches(QStringLiteral("/")), client.printLog());
        QCOMPARE(clientNotLive(client, ClientPlace::windowShown), QString());

        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
        // The log says it too (read once the client ended: app.log takes
        // nothing on this disk, and the console writes out at the end).
        client.stop();
        QVERIFY2(client.output().contains("settings and history cannot be saved"), client.printLog());
    }
};

QTEST_MAIN(FullDiskTest)
#include "tst_full_disk.moc"
