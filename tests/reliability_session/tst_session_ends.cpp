// The real client program against the local service, our core library and
// our tunnel helper (started by the client, as root): how a connection ends
// when the session around it ends, and what becomes of its reports when the
// service is away.
//
// - Signing out, or deleting the account, while connected: the service
//   hears the connection end while the login is still valid, and nobody is
//   told their session expired.
// - A session the service expired while connected: the connection's history
//   record stays with the account that made it, never with the next one.
// - A start or stop report the service did not take (it was stopped,
//   answered 500, or never answered) reaches it once it is back: its
//   record of the connection opens and closes.

#include "feature/history/connection_history_store.h"
#include "paths/paths_client.h"

#include <QJsonDocument>

using namespace qel;
using namespace qel::test;

namespace {

const QString kExpired = QStringLiteral("Session expired, please login again");

}  // namespace

class TestSessionEnds : public QObject {
    Q_OBJECT

    std::unique_ptr<PathsClient> m_paths;

    ClientProcess& client() { return m_paths->client; }
    service::OperatorService& service() { return m_paths->service; }
    QString text(const QString& item, const QString& prop = QStringLiteral("text"))
    {
        return client().get(item, prop).toString();
    }
    bool logged(const QByteArray& what) { return client().output().contains(what); }
    // True when ok; else the client's log is printed.
    bool orLog(bool ok)
    {
        if (!ok)
            client().printLog();
        return ok;
    }

    void connectAndWait()
    {
        QVERIFY(m_paths->tap(QStringLiteral("connectButton")));
        QVERIFY(orLog(client().waitUntil([&] { return text(QStringLiteral("statusPill")) == u"Protected"; }, 60'000)));
    }
    // Connections shorter than a second are not kept: waits until home's
    // clock shows two.
    void connectedForTwoSeconds()
    {
        QVERIFY(orLog(client().waitUntil(
            [&] {
                QString shown = text(QStringLiteral("timeTile"), QStringLiteral("value"));
                return shown.remove(QRegularExpression(QStringLiteral("\\D"))).toInt() >= 2;
            },
            30'000)));
    }
    void disconnectAndWait()
    {
        QVERIFY(m_paths->tap(QStringLiteral("connectButton")));
        QVERIFY(orLog(client().waitUntil([&] { return !portListening(kMixedPort); }, 60'000)));
        QVERIFY(orLog(client().waitUntil([&] { return text(QStringLiteral("statusPill")) != u"Protected"; }, 30'000)));
    }
    // Home's settings button, then the account card: the profile page.
    void openProfile()
    {
        QVERIFY(m_paths->tap(QStringLiteral("settingsButton")));
        QVERIFY(m_paths->tap(QStringLiteral("accountCard")));
        QVERIFY(orLog(m_paths->reaches(QStringLiteral("/profile"))));
    }
    // The login form from the sign-in screen, then home.
    void signIn(const QString& mail, const QString& password)
    {
        QVERIFY(m_paths->tap(QStringLiteral("signInButton")));
        QVERIFY(client().waitFor(QStringLiteral("loginForm")));
        QVERIFY(client().settled());
        QVERIFY(client().type(QStringLiteral("identifierField"), mail, true));
        QVERIFY(client().type(QStringLiteral("passwordField"), password, true));
        QVERIFY(m_paths->tap(QStringLiteral("signInSubmit")));
        QVERIFY(orLog(m_paths->reaches(QStringLiteral("/"), 60'000)));
        QVERIFY(client().answerFirstUse(true));
    }
    // The line names of today's history page (opened from home's drawer);
    // back on home afterwards.
    void todaysHistory(QStringList* lines)
    {
        QVERIFY(m_paths->openDrawer());
        QVERIFY(m_paths->tap(QStringLiteral("drawer_history")));
        QVERIFY(m_paths->reaches(QStringLiteral("/history")));
        QVERIFY(orLog(client().waitUntil(
            [&] { return client().visible(QStringLiteral("emptyState")) || client().visible(QStringLiteral("recordName")); },
            20'000)));
        lines->clear();
        if (client().visible(QStringLiteral("recordName")))
            *lines << text(QStringLiteral("recordName"));
        QVERIFY(m_paths->tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths->reaches(QStringLiteral("/")));
    }
    // The history records stored for an account in the client's files.
    int storedRecords(const QString& userId)
    {
        QFile file(client().supportDir() + QStringLiteral("/preferences.json"));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        const QString history = stored.value(ConnectionHistoryStore::key(userId)).toString();
        return history.isEmpty() ? 0 : int(ConnectionHistoryStore::decode(history).size());
    }
    // The service's records of connections, whether each is still open.
    QList<bool> connectionRecords()
    {
        QList<bool> open;
        for (const auto& record : service().world().data().value("connections", service::Json::array()))
            open << (record.value("open", false) == true);
        return open;
    }
    // Where the first request to path stands among all the service saw (-1: none).
    int positionOf(const QString& path)
    {
        const auto& all = service().requests();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].path == path)
                return i;
        return -1;
    }
    // The guest the client is signed in as (the last account the service made).
    QString guestId() { return QString::fromStdString(service().world().data()["accounts"].back()["uid"].get<std::string>()); }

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
        // The helper the client started keeps running as a service.
        QVERIFY(client().stopStartedHelper(kHelperPort));
        service().releaseHeld();
        m_paths.reset();
    }

    // Both end the login on the service; the connection is reported closed
    // before that, so its report is taken and no session is said to expire.
    void endingTheLoginWhileConnectedClosesTheConnectionFirst_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("endingPath");
        QTest::newRow("sign out") << QStringLiteral("signOutRow") << QStringLiteral("/api/login_out");
        QTest::newRow("delete the account") << QStringLiteral("deleteAccountRow") << QStringLiteral("/api/revoke_account");
    }
    void endingTheLoginWhileConnectedClosesTheConnectionFirst()
    {
        QFETCH(QString, row);
        QFETCH(QString, endingPath);
        QVERIFY(orLog(m_paths->start()));
        connectAndWait();
        openProfile();
        QVERIFY(m_paths->tap(row));
        if (row == u"signOutRow") {
            QVERIFY(client().waitFor(QStringLiteral("signOutConfirm")));
            QVERIFY(client().waitUntil([&] { return client().click(QStringLiteral("signOutConfirm")); }, 10'000));
        } else {
            QVERIFY(orLog(m_paths->reaches(QStringLiteral("/delete-account"))));
            QVERIFY(m_paths->tap(QStringLiteral("deleteWordField")));
            QVERIFY(client().type(QStringLiteral("deleteWordField"), QStringLiteral("DELETE"), true));
            QVERIFY(m_paths->tap(QStringLiteral("deleteAccountButton")));
        }
        QVERIFY(orLog(m_paths->reaches(QStringLiteral("/auth"), 60'000)));
        QVERIFY(!client().showsText(kExpired));
        QVERIFY(orLog(client().waitUntil([&] { return !portListening(kMixedPort); }, 30'000)));

        const int stop = positionOf(QStringLiteral("/api/stop_connect"));
        QVERIFY2(stop >= 0 && stop < positionOf(endingPath), qPrintable(QString::number(stop)));
        QCOMPARE(connectionRecords(), QList<bool>{false});
    }

    // The guest's session ends at the service while connected; the client
    // learns it when Settings asks the service about the account. Alice, who
    // signs in next on this computer, finds an empty history; the guest's
    // record is kept under the guest.
    void expiredSessionKeepsItsRecordWithItsAccount()
    {
        QVERIFY(orLog(m_paths->start()));
        const QString guest = guestId();
        connectAndWait();
        connectedForTwoSeconds();
        service().world().revokeSessions(guest);
        QVERIFY(m_paths->tap(QStringLiteral("settingsButton")));
        QVERIFY(orLog(m_paths->reaches(QStringLiteral("/auth"), 60'000)));
        QVERIFY(orLog(client().waitUntil([&] { return !portListening(kMixedPort); }, 30'000)));

        signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1"));
        QStringList history;
        todaysHistory(&history);
        QVERIFY2(history.isEmpty(), qPrintable(history.join(u',')));
        QVERIFY(orLog(client().waitUntil([&] { return storedRecords(guest) == 1; }, 30'000)));
        QCOMPARE(storedRecords(QStringLiteral("1001")), 0);
    }

    void missedReportsReachTheServiceOnceItIsBack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::newRow("stop, service stopped") << QStringLiteral("/api/stop_connect") << QStringLiteral("stopped");
        QTest::newRow("stop, answered 500") << QStringLiteral("/api/stop_connect") << QStringLiteral("500");
        QTest::newRow("stop, no answer") << QStringLiteral("/api/stop_connect") << QStringLiteral("unanswered");
        QTest::newRow("start, answered 500") << QStringLiteral("/api/start_connect") << QStringLiteral("500");
    }
    void missedReportsReachTheServiceOnceItIsBack()
    {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QVERIFY(orLog(m_paths->start()));
        if (fault == u"500")
            service().setSwitch(path, service::ServiceSwitch{.httpStatus = 500, .times = 1});
        else if (fault == u"unanswered")
            service().setSwitch(path, service::ServiceSwitch{.hold = true, .times = 1});
        connectAndWait();
        QVERIFY(orLog(client().waitUntil([&] { return positionOf(QStringLiteral("/api/start_connect")) >= 0; }, 30'000)));
        if (fault == u"stopped")
            service().close();
        disconnectAndWait();
        if (fault == u"stopped") {
            // Once the client found the service away (or a while, when it
            // never says so), the service comes back.
            client().waitUntil([&] { return logged("sending it again"); }, 30'000);
            QVERIFY(service().start(kPathsServicePort));
        }
        QVERIFY2(client().waitUntil([&] { return connectionRecords() == QList<bool>{false}; }, 60'000),
                 qPrintable(QStringLiteral("%1 records, %2 reports to %3")
                                .arg(connectionRecords().size())
                                .arg(service().requestCount(path))
                                .arg(path)));
    }
};

QTEST_MAIN(TestSessionEnds)
#include "tst_session_ends.moc"
