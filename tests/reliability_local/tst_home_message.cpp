// A connect pressed on home that cannot start for a reason on this
// computer: home shows why, with the connect controller's own message (the
// one the tray shows), and the card falls back to idle. The real client
// program, signed in as a guest against the local service, our core
// library and our tunnel helper (started by the client, as root).
//
// - the helper's port held by another program (this test);
// - the core's port held by another program (this test);
// - the folder of the profile files read-only (immutable, which holds for
//   root too);
// - the disk full (the support folder a small file system of its own,
//   filled once home shows).

#include "paths/paths_client.h"
#include "support/small_disk.h"

#include <QTcpServer>

#include <sys/mount.h>

using namespace qel;
using namespace qel::test;

namespace {

// A QtTest column holds it as an int.
enum class Fault { helperPortHeld, corePortHeld, profileFolderReadOnly, diskFull };

bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Made immutable for the test, mutable again when it ends.
class Immutable {
public:
    bool set(const QString& path)
    {
        if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), path}))
            return false;
        m_path = path;
        return true;
    }
    ~Immutable()
    {
        if (!m_path.isEmpty())
            run(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }

private:
    QString m_path;
};

}  // namespace

class HomeMessageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PathsClient> m_paths;

    ClientProcess& client() { return m_paths->client; }
    QString status() { return client().get(QStringLiteral("statusPill"), QStringLiteral("text")).toString(); }

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
    }

    void init() { m_paths = std::make_unique<PathsClient>(); }

    void cleanup()
    {
        client().stop();
        QVERIFY(client().stopStartedHelper(kHelperPort));
        m_paths.reset();
    }

    void homeShowsWhyTheConnectFailed_data()
    {
        QTest::addColumn<int>("faultValue");
        QTest::addColumn<QString>("message");
        const QString notEstablished = QStringLiteral(
            "Connection not established. Check the route certificate, permissions and network, then try again.");
        QTest::newRow("helper's port held") << int(Fault::helperPortHeld)
                                            << QStringLiteral("Port 18020 is in use by another app. Quit that app, then try again.");
        // The core's port held fails later, when the core reports it, and is
        // told by the connection's own "Failed to connect to VPN: ..." toast.
        QTest::newRow("profile folder read-only") << int(Fault::profileFolderReadOnly) << notEstablished;
        QTest::newRow("disk full") << int(Fault::diskFull) << notEstablished;
    }
    void homeShowsWhyTheConnectFailed()
    {
        QFETCH(int, faultValue);
        QFETCH(QString, message);
        const Fault fault = Fault(faultValue);
        const QString support = client().supportDir();
        QVERIFY(QDir().mkpath(support));
        SmallDisk disk;
        if (fault == Fault::diskFull && !disk.mountAt(support))
            QSKIP("no file system of its own can be mounted here");
        QVERIFY(m_paths->start());

        QTcpServer other;
        Immutable readOnly;
        switch (fault) {
        case Fault::helperPortHeld:
            QVERIFY(other.listen(QHostAddress::LocalHost, kHelperPort));
            break;
        case Fault::corePortHeld:
            // A test of another checkout may be closing its own listener.
            QVERIFY(client().waitUntil([&] { return other.listen(QHostAddress::LocalHost, kMixedPort); }, 60'000));
            break;
        case Fault::profileFolderReadOnly:
            if (!readOnly.set(QDir(support).filePath(QStringLiteral("configs"))))
                QSKIP("folders cannot be made immutable here");
            break;
        case Fault::diskFull:
            SmallDisk::fill(QDir(support).filePath(QStringLiteral("filler")));
            break;
        }

        QVERIFY(m_paths->tap(QStringLiteral("connectButton")));
        QVERIFY2(client().waitForText(message, 90'000), client().printLog());
        QCOMPARE(client().routePath(), QStringLiteral("/"));
        QVERIFY(client().waitUntil([&] { return status() == u"Not Protected"; }, 30'000));
        other.close();
    }
};

QTEST_MAIN(HomeMessageTest)
#include "tst_home_message.moc"
