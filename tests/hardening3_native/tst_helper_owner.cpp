// An unprivileged user starts our own helper program on the helper's port
// before the client: the listener's executable is the helper's file, but it
// is not root's, so the readiness check takes the port for occupied and
// neither launches a helper nor goes on to connect. Runs as root (the
// other user's copy is started through setpriv); stops what it started by
// the pid file.

#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "core/vpn/desktop/desktop_tun_service.h"
#include "support/await.h"
#include "tun/tun_test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

class HelperOwnerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The other user's copy keeps its folder, token and log here: in the
    // shared temporary folder, as the test's own may be closed to others.
    QTemporaryDir m_otherUsers{QStringLiteral("/tmp/qel-other-user-XXXXXX")};
    passwd m_nobody{};

    QString otherUsersFolder() const { return m_otherUsers.path(); }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("starting a program as another user needs root");
        if (helperPortOpen())
            QSKIP("something else already listens on 127.0.0.1:18020");
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody && nobody->pw_uid != 0);
        m_nobody = *nobody;
        QVERIFY(m_dir.isValid());
        QVERIFY(m_otherUsers.isValid());
    }

    void cleanupTestCase()
    {
        QFile pidFile(otherUsersFolder() + QStringLiteral("/qel-cli.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return;
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        if (pid > 0)
            ::kill(pid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!helperPortOpen(), 10'000);
    }

    void anotherUsersHelperIsNotTheHelper()
    {
        const QString folder = otherUsersFolder();
        const QString tokenPath = folder + QStringLiteral("/tunnel-auth-token");
        QFile token(tokenPath);
        QVERIFY(token.open(QIODevice::WriteOnly));
        token.write(QByteArray(43, 'a') + '\n');
        token.close();
        QVERIFY(token.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        for (const QString& path : {folder, tokenPath})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), m_nobody.pw_uid, m_nobody.pw_gid), 0);

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), folder);
        other.setProcessEnvironment(env);
        other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(m_nobody.pw_uid),
                                                QStringLiteral("--regid=%1").arg(m_nobody.pw_gid),
                                                QStringLiteral("--clear-groups"), QStringLiteral(QEL_BIN_DIR "/QelCli"),
                                                QStringLiteral("-D"), folder, QStringLiteral("tunnel"),
                                                QStringLiteral("install"), QStringLiteral("--auth-token-file"), tokenPath});
        QVERIFY(other.waitForFinished(30'000));
        QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
        QVERIFY(helperPortOpen());

        const QString work = m_dir.filePath(QStringLiteral("client"));
        QVERIFY(QDir().mkpath(work));
        auto adapter = std::make_shared<DesktopTunPlatformAdapter>(work, DesktopTunPlatform::linuxDesktop);
        adapter->executableDirectory = QStringLiteral(QEL_BIN_DIR);
        DesktopTunService service = DesktopTunService::forAdapter(adapter);
        int launches = 0;
        service.launchHelper = [&launches, launch = service.launchHelper] {
            ++launches;
            return launch();
        };
        QCOMPARE(await(service.ensureReady()).code, DesktopTunFailureCode::portOccupied);
        QCOMPARE(launches, 0);
    }
};

QTEST_GUILESS_MAIN(HelperOwnerTest)
#include "tst_helper_owner.moc"
