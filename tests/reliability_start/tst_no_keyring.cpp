// The real client program without a working system keyring on its session
// bus, against the local service: a guest signs in from the welcome screen
// and stays signed in for the run, its requests carry the session, nobody
// is told that something failed or that the session expired, and the
// session is in no plain file. The bus is one of the test's own: none at
// all, a bus without a Secret Service, a keyring daemon started on demand
// whose login keyring is locked, or one without any login keyring. No
// prompter is on these buses, so nothing waits for a password.

#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preference_keys.h"
#include "service/operator_service.h"
#include "support/client_process.h"

#include <QDirIterator>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

enum class Keyring { noBus, noSecretService, locked, noLoginKeyring };

const QString kExpired = QStringLiteral("Session expired, please login again");
const QString kUnexpected = QStringLiteral("Something failed on our side");

// A session bus of the test's own (dbus-daemon, stopped by its pid). With
// the keyring, the bus starts the keyring daemon when the Secret Service is
// first asked for, its home in this folder; the daemon ends with the bus.
class PrivateBus {
public:
    bool start(bool keyring)
    {
        const QString services = m_dir.filePath(QStringLiteral("services"));
        QDir().mkpath(services);
        QDir().mkpath(keyrings());
        QDir().mkpath(m_dir.filePath(QStringLiteral("run")));
        if (keyring) {
            QFile service(QDir(services).filePath(QStringLiteral("org.freedesktop.secrets.service")));
            if (!service.open(QIODevice::WriteOnly))
                return false;
            service.write("[D-BUS Service]\nName=org.freedesktop.secrets\n"
                          "Exec=/usr/bin/gnome-keyring-daemon --start --foreground --components=secrets\n");
        }
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                    "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                    "<servicedir>%2</servicedir><policy context=\"default\">"
                                    "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                    "<allow own=\"*\"/></policy></busconfig>\n")
                         .arg(socket(), services)
                         .toUtf8());
        config.close();
        m_bus.setProcessEnvironment(daemonEnvironment());
        m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork")});
        if (!m_bus.waitForStarted(10'000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(socket()) && m_bus.state() == QProcess::Running && timer.elapsed() < 30'000)
            QTest::qWait(50);
        return QFileInfo::exists(socket());
    }
    ~PrivateBus()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(10'000);
        }
    }
    QString address() const { return QStringLiteral("unix:path=") + socket(); }

    // A login keyring made (unlocked, with a throw-away password given on
    // standard input) by a keyring daemon the test stops at once: the one
    // the bus starts later finds it locked.
    bool makeLockedLoginKeyring()
    {
        QProcess daemon;
        QProcessEnvironment env = daemonEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address());
        daemon.setProcessEnvironment(env);
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!daemon.waitForStarted(10'000))
            return false;
        daemon.write(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        daemon.closeWriteChannel();
        const QString login = QDir(keyrings()).filePath(QStringLiteral("login.keyring"));
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(login) && daemon.state() == QProcess::Running && timer.elapsed() < 30'000)
            QTest::qWait(50);
        daemon.terminate();
        daemon.waitForFinished(10'000);
        return QFileInfo::exists(login);
    }

private:
    QString socket() const { return m_dir.filePath(QStringLiteral("bus")); }
    QString keyrings() const { return m_dir.filePath(QStringLiteral("home/.local/share/keyrings")); }
    QProcessEnvironment daemonEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        return env;
    }

    QTemporaryDir m_dir;
    QProcess m_bus;
};

}  // namespace

class NoKeyringTest : public QObject {
    Q_OBJECT

    bool tap(ClientProcess& client, const QString& item)
    {
        const bool ready = client.waitUntil([&] { return client.settled(2000) && client.enabled(item); }, 30'000);
        if (ready && client.click(item))
            return true;
        qWarning().noquote() << "cannot click" << item << ":" << client.lastError();
        return false;
    }
    // The service's requests after the guest sign-in that carried a
    // session, and the last session they carried.
    static int authorizedAfterSignIn(const service::OperatorService& service, QByteArray* token = nullptr)
    {
        int count = 0;
        bool signedIn = false;
        for (const service::ServiceRequest& r : service.requests()) {
            const QByteArray bearer = r.header("authorization").mid(7);
            if (r.path == u"/api/yk_login") {
                signedIn = true;
            } else if (signedIn && r.header("authorization").startsWith("Bearer ") && !bearer.isEmpty()) {
                ++count;
                if (token)
                    *token = bearer;
            }
        }
        return count;
    }
    // Whether any file under the folder holds the text.
    static bool anyFileHolds(const QString& folder, const QByteArray& text)
    {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                return true;
        }
        return false;
    }

private slots:
    void guestSignsInForTheRun_data()
    {
        QTest::addColumn<int>("keyring");
        QTest::newRow("no session bus") << int(Keyring::noBus);
        QTest::newRow("no secret service on the bus") << int(Keyring::noSecretService);
        QTest::newRow("login keyring locked") << int(Keyring::locked);
        QTest::newRow("no login keyring") << int(Keyring::noLoginKeyring);
    }
    void guestSignsInForTheRun()
    {
        QFETCH(int, keyring);
        if (portListening(kServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        PrivateBus bus;
        QTemporaryDir nowhere;
        QProcessEnvironment env;
        if (Keyring(keyring) == Keyring::noBus) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("bus")));
        } else {
            QVERIFY(bus.start(Keyring(keyring) != Keyring::noSecretService));
            if (Keyring(keyring) == Keyring::locked)
                QVERIFY(bus.makeLockedLoginKeyring());
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        }
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

        service::OperatorService service;
        QVERIFY(service.start(kServicePort));
        ClientProcess client;
        QVERIFY2(client.start(QStringLiteral(QEL_BIN_DIR "/qel"), env), client.printLog());
        QVERIFY2(client.waitFor(QStringLiteral("guestButton"), 60'000), client.printLog());
        QVERIFY(tap(client, QStringLiteral("guestButton")));
        QVERIFY2(client.answerFirstUse(true), client.printLog());
        QVERIFY2(client.waitFor(QStringLiteral("homePage")), client.printLog());

        // The session is used: the requests after the sign-in carry it, and
        // the client stays on home, with neither message.
        QVERIFY2(client.waitUntil([&] { return authorizedAfterSignIn(service) >= 2; }, 30'000), client.printLog());
        QVERIFY(client.settled());
        QCOMPARE(client.routePath(), QStringLiteral("/"));
        QVERIFY(client.visible(QStringLiteral("homePage")));
        QVERIFY(!client.showsText(kExpired));
        QVERIFY(!client.showsText(kUnexpected));

        // Kept in memory only: no plain file holds it, nor the log (read
        // once the client ended and wrote out all of it).
        client.stop();
        QByteArray token;
        authorizedAfterSignIn(service, &token);
        QVERIFY(token.size() >= 8);
        QVERIFY(!anyFileHolds(client.supportDir(), token));
        const QByteArray log = client.output();
        QVERIFY(!log.contains(token));
        QVERIFY2(!log.contains("sign-in undone"), client.printLog());
        QFile preferences(QDir(client.supportDir()).filePath(QStringLiteral("preferences.json")));
        QVERIFY(preferences.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(preferences.readAll()).object();
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(ApiConfig::key(PreferenceKeys::authTokenName)));
    }
};

QTEST_MAIN(NoKeyringTest)
#include "tst_no_keyring.moc"
