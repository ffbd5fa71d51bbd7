// One client per support folder: the real client program started a second
// time over the folder of one that runs (on a display with a tray host)
// hands over to it and ends with status 0; the first shows its window
// again, whether it was closed into the tray or minimised, and the files
// the two would have shared (preferences with the usage history) are as
// the first left them. A first client that crashed leaves no lock that
// keeps the next start out.

#include "feature/history/connection_history_store.h"
#include "service/operator_service.h"
#include "support/client_liveness.h"
#include "support/guest_session.h"

#include <QtTest>
#include <csignal>

using namespace qel;
using namespace qel::test;

namespace {

enum class Away { tray, minimised };

ConnectionRecord pastConnection()
{
    ConnectionRecord r;
    r.countryName = QStringLiteral("日本");
    r.englishName = QStringLiteral("Japan");
    r.isoCode = QStringLiteral("JP");
    r.start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    r.end = r.start.addSecs(90);
    r.up = 1200;
    r.down = 3400;
    r.mode = QStringLiteral("smart");
    return r;
}

}  // namespace

class OneInstanceTest : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;
    QString m_userId;

    QJsonObject state() { return m_client.send({{QStringLiteral("state"), true}}); }
    QByteArray preferencesFile()
    {
        QFile f(QDir(m_client.supportDir()).filePath(QStringLiteral("preferences.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int storedRecords()
    {
        const QJsonObject stored = QJsonDocument::fromJson(preferencesFile()).object();
        const QString history = stored.value(ConnectionHistoryStore::key(m_userId)).toString();
        return history.isEmpty() ? 0 : int(ConnectionHistoryStore::decode(history).size());
    }
    // The client on home with the start-up curtain gone and the tray icon up.
    bool onHome()
    {
        return m_client.waitFor(QStringLiteral("homePage"), 60'000) &&
               m_client.waitUntil(
                   [&] {
                       return !m_client.visible(QStringLiteral("splashCurtain")) && m_client.settled() &&
                              state().value(QStringLiteral("trayIcon")).toBool();
                   },
                   30'000);
    }

private slots:
    void initTestCase()
    {
        if (portListening(kServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        QVERIFY(m_service.start(kServicePort));
        // Signed in as a guest, closing into the tray, with one connection
        // in the account's history.
        QVERIFY(storeSession(m_client.supportDir(), m_service.baseUrl(), [this](ProviderContainer& c, PreferencesStore& store) {
            const auto user = await(signInAsGuest(c));
            if (!user)
                return false;
            m_userId = user->userId;
            return await(store.setString(QStringLiteral("desktop_close_behavior"), QStringLiteral("minimizeToTray"))) &&
                   await(store.setString(ConnectionHistoryStore::key(m_userId),
                                         ConnectionHistoryStore::encode({pastConnection()})));
        }));
        QCOMPARE(storedRecords(), 1);
        QVERIFY2(m_client.start(QStringLiteral(QEL_BIN_DIR "/qel")), m_client.printLog());
        QVERIFY2(onHome(), m_client.printLog());
    }
    void cleanupTestCase() { m_client.stop(); }

    void secondStartHandsOver_data()
    {
        QTest::addColumn<int>("away");
        QTest::newRow("closed into the tray") << int(Away::tray);
        QTest::newRow("minimised") << int(Away::minimised);
    }
    void secondStartHandsOver()
    {
        QFETCH(int, away);
        if (Away(away) == Away::tray) {
            QVERIFY(m_client.send({{QStringLiteral("close"), QStringLiteral("window")}}).value(QStringLiteral("ok")).toBool());
            QVERIFY(m_client.waitUntil([&] { return clientNotLive(m_client, ClientPlace::inTray).isEmpty(); }, 10'000));
        } else {
            QVERIFY(m_client.send({{QStringLiteral("windowState"), QStringLiteral("minimized")}})
                        .value(QStringLiteral("ok"))
                        .toBool());
            QVERIFY(m_client.waitUntil([&] { return !state().value(QStringLiteral("onScreen")).toBool(); }, 10'000));
        }
        const QByteArray before = preferencesFile();

        // The same program over the same folder, as a user starts it again.
        QTemporaryDir scratch;
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QEL_APP_SUPPORT_DIR"), m_client.supportDir());
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.setStandardOutputFile(scratch.filePath(QStringLiteral("output")));
        second.start(QStringLiteral(QEL_BIN_DIR "/qel"), {});
        QVERIFY(second.waitForStarted(10'000));
        // Its events run meanwhile: the first may answer the service.
        QElapsedTimer waited;
        waited.start();
        while (second.state() != QProcess::NotRunning && waited.elapsed() < 90'000)
            QTest::qWait(100);
        const auto secondOutput = [&] {
            QFile f(scratch.filePath(QStringLiteral("output")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(10'000);
            QFAIL(qPrintable(QStringLiteral("the second client kept running:\n") + QString::fromUtf8(secondOutput().right(3000))));
        }
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, secondOutput().right(3000).constData());

        // The first heard it and shows its window again.
        QVERIFY2(m_client.waitUntil([&] { return state().value(QStringLiteral("onScreen")).toBool(); }, 30'000),
                 m_client.printLog());
        QCOMPARE(clientNotLive(m_client, ClientPlace::windowShown), QString());
        QVERIFY(m_client.waitUntil(
            [&] { return m_client.output().contains("another start of the program asked for the window"); }, 30'000));
        QVERIFY(m_client.visible(QStringLiteral("homePage")));
        QCOMPARE(preferencesFile(), before);
        QCOMPARE(storedRecords(), 1);
    }

    // Last: the first client killed where it stands leaves its lock behind;
    // the next start over the folder runs all the same.
    void startsAfterACrash()
    {
        QVERIFY(::kill(pid_t(m_client.pid()), SIGKILL) == 0);
        QCOMPARE(m_client.waitForExit(30'000), -1);
        QVERIFY(!m_client.running());
        QVERIFY2(m_client.start(QStringLiteral(QEL_BIN_DIR "/qel")), m_client.printLog());
        QVERIFY2(onHome(), m_client.printLog());
        QCOMPARE(clientNotLive(m_client, ClientPlace::windowShown), QString());
        QCOMPARE(storedRecords(), 1);
    }
};

QTEST_MAIN(OneInstanceTest)
#include "tst_one_instance.moc"
