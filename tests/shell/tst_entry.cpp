// The application entry over the real holders (the local service, a
// scripted tunnel behind the engine, fakes only for the profile store, the
// privileged helper and the latency test): while it lives, one connect and
// disconnect reports the connection both ways and leaves a history record,
// a failed connect shows an error toast, and the device is reported. Its
// session refresh runs once at a time, applies the remembered line at most
// once per run and never over the user's own choice; a connection start
// reaches the session once; a language change reloads the server's texts.
//
// Connected, the client sends its requests through the core's local proxy on
// the fixed port 127.0.0.1:13334. The tunnel here is scripted, so the test
// stands in for that proxy itself, for the whole run: what another program
// listening there would do to the requests (take them and never answer,
// while the test clock lets no time limit run out) cannot happen unseen.

#include "shell/shell_world.h"
#include "bootstrap/app_startup.h"
#include "connect/connect_support.h"
#include "core/connect/connect_collaborators.h"
#include "core/connect/connect_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/network/desktop_transport.h"
#include "core/node/country_notifier.h"
#include "core/session/qel_session_provider.h"
#include "core/ui/toast.h"
#include "feature/app/app_entry.h"
#include "feature/history/connection_history_store.h"
#include "service/counting_proxy.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kUserInfo = QStringLiteral("/api/get_userinfo");
// A request goes out after a chain of replies and stored preferences; on a
// loaded machine that chain can take longer than QTRY's five seconds.
constexpr int kReplyMs = 30'000;

class EntryWorld : public ShellWorld {
public:
    EntryWorld()
    {
        applyShellServices(*container);
        container->overrideWith(connectCollaboratorsProvider, [](Ref& ref) {
            ConnectCollaborators k = applicationConnectCollaborators(ref.container());
            // What needs the native core or administrator rights answers at once.
            k.addProfile = [](QString) -> QCoro::Task<std::expected<bool, QString>> { co_return true; };
            k.ensureTunnelHelper = []() -> QCoro::Task<DesktopTunOperationResult> { co_return kDesktopTunReady; };
            k.urlTest = []() -> QCoro::Task<std::expected<void, QString>> { co_return {}; };
            return new ValueHolder<ConnectCollaborators>(k);
        });
    }

    QelSession* session() { return container->read(qelSessionProvider); }
    void hold(const QString& path)
    {
        service::ServiceSwitch sw;
        sw.hold = true;
        sw.times = 1;
        service.setSwitch(path, sw);
    }
};

// Counts the entry's finished refreshes on the entry itself.
void countRefreshes(AppEntry& entry)
{
    QObject::connect(&entry, &AppEntry::refreshFinished, &entry, [&entry] {
        entry.setProperty("refreshed", true);
        entry.setProperty("refreshes", entry.property("refreshes").toInt() + 1);
    });
}

}  // namespace

class TstEntry : public QObject {
    Q_OBJECT

    // Runs a task that waits for the service only: real time passes, the
    // test clock stands (its HTTP time limits must not run out meanwhile).
    static std::exception_ptr finish(QCoro::Task<void> task)
    {
        Running r(std::move(task));
        if (!QTest::qWaitFor([&] { return r.done(); }, 20'000))
            qFatal("did not finish");
        return r.error();
    }
    // A disconnect: the controller waits one second on the test clock first.
    static std::exception_ptr finishAfterASecond(FakeClock& clock, QCoro::Task<void> task)
    {
        Running r(std::move(task));
        QCoreApplication::processEvents();
        clock.advance(1000);
        if (!QTest::qWaitFor([&] { return r.done(); }, 20'000))
            qFatal("did not finish");
        return r.error();
    }

    // One test clock for the whole run: work a world leaves behind (a reply
    // that ends after its test) still finds the clock it started on.
    std::unique_ptr<FakeClock> m_clock = std::make_unique<FakeClock>();
    service::CountingProxy m_localProxy;

private slots:
    void initTestCase()
    {
        Clock::setInstance(m_clock.get());
        QVERIFY2(m_localProxy.start(kLocalProxyPort), "127.0.0.1:13334 is taken by another program");
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void keepsTheCoordinatorsRunning()
    {
        FakeClock* clock = m_clock.get();
        EntryWorld w;
        w.signInAs(QStringLiteral("1001"));
        AppEntry entry;
        entry.attach(*w.container);
        QCOMPARE(entry.coordinatorCount(), 10);

        ConnectNotifier* connect = w.container->read(connectNotifierProvider);
        QVERIFY(!finish(connect->toggle()));
        QVERIFY(connect->state().isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/start_connect")).size(), 1, kReplyMs);
        clock->advance(2000);  // a connection counts once it lasted a second

        QVERIFY(!finishAfterASecond(*clock, connect->toggle()));
        QVERIFY(connect->state().isDisconnected());
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/stop_connect")).size(), 1, kReplyMs);
        QCOMPARE(w.container->read(connectionHistoryProvider)->state().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/report_device")).size(), 1, kReplyMs);

        // A failed connect ends in an error toast the window shows.
        w.fail(QStringLiteral("/api/auto_node_list"), 500, 1);
        Toast* toasts = w.container->read(toastProvider);
        toasts->hide();
        QVERIFY(finish(connect->toggle()));
        QVERIFY(connect->state().isDisconnected());
        QCOMPARE(toasts->active()->items().size(), size_t(1));
        QCOMPARE(toasts->active()->items().front().kind, ToastKind::Error);
        QVERIFY(toasts->active()->items().front().message.contains(QStringLiteral("refused")));
    }

    // Without a stored token there is nothing to restore and nothing to ask.
    void signedOutRefreshAsksNothing()
    {
        EntryWorld w;
        AppEntry entry;
        countRefreshes(entry);
        entry.attach(*w.container);
        QTRY_VERIFY(entry.property("refreshed").toBool());
        QCOMPARE(w.requestsTo(kUserInfo).size(), 0);
        QVERIFY(!w.session()->account());
    }

    // A return to the foreground while a refresh runs starts nothing; once
    // the account is there, a refresh asks for the account alone.
    void oneRefreshAtATime()
    {
        EntryWorld w;
        w.signInAs(QStringLiteral("1001"));
        w.hold(kUserInfo);
        AppEntry entry;
        countRefreshes(entry);
        entry.attach(*w.container);
        QTRY_VERIFY(entry.refreshRunning());
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(kUserInfo).size(), 1, kReplyMs);
        entry.resumed();
        entry.resumed();
        w.service.releaseHeld();
        QTRY_VERIFY(entry.property("refreshed").toBool());
        // Restore asks once, the refresh's own step once more.
        QCOMPARE(w.requestsTo(kUserInfo).size(), 2);
        QCOMPARE(entry.property("refreshes").toInt(), 1);
        QVERIFY(w.session()->account());

        const int catalogue = w.requestsTo(QStringLiteral("/api/vip_types")).size();
        entry.resumed();
        QTRY_COMPARE(entry.property("refreshes").toInt(), 2);
        QCOMPARE(w.requestsTo(kUserInfo).size(), 3);
        QCOMPARE(w.requestsTo(QStringLiteral("/api/vip_types")).size(), catalogue);  // no restore
    }

    void rememberedLine_data()
    {
        // What the user picks while the restore still runs: nothing, a line,
        // or a line and then automatic again.
        QTest::addColumn<QString>("userChoice");
        QTest::newRow("applied") << "";
        QTest::newRow("the user's line stays") << "line";
        QTest::newRow("the user's automatic stays") << "automatic";
    }

    void rememberedLine()
    {
        QFETCH(QString, userChoice);
        EntryWorld w;
        const Json line{{"line_id", "21"}, {"name", "Los Angeles VIP"}, {"iso_code", "US"}, {"group", 100},
                        {"country", "United States"}};
        QVERIFY(wait(w.store->setString(QStringLiteral("qel.api.prod.v1.session.1001"),
                                        QString::fromStdString(Json{{"line", line}}.dump()))));
        w.signInAs(QStringLiteral("1001"));
        w.hold(kUserInfo);
        AppEntry entry;
        countRefreshes(entry);
        entry.attach(*w.container);
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(kUserInfo).size(), 1, kReplyMs);
        auto* selection = w.container->read(serverSelectionNotifierProvider);
        CountryModel tokyo{QStringLiteral("11"), QStringLiteral("Tokyo Free"), QStringLiteral("JP"), GroupLevel::free};
        if (!userChoice.isEmpty())
            selection->setManualMode(tokyo);
        if (userChoice == QLatin1String("automatic"))
            selection->setAutoMode();
        w.service.releaseHeld();
        QTRY_VERIFY(entry.property("refreshed").toBool());

        QVERIFY(entry.lineChosenInThisRun());
        if (userChoice == QLatin1String("automatic")) {
            QVERIFY(selection->value()->isAuto());
        } else if (userChoice == QLatin1String("line")) {
            QCOMPARE(selection->value()->country()->lineId, QStringLiteral("11"));
        } else {
            QVERIFY(!selection->value()->isAuto());
            QCOMPARE(selection->value()->country()->lineId, QStringLiteral("21"));
            QCOMPARE(selection->value()->country()->vipLevel, GroupLevel::vip);
            QTRY_VERIFY(w.session()->line());
            QCOMPARE(w.session()->line()->key(), QStringLiteral("100:21"));
        }
        // Applied at most once: a later refresh leaves the selection alone.
        selection->setAutoMode();
        entry.resumed();
        QTRY_COMPARE(entry.property("refreshes").toInt(), 2);
        QVERIFY(selection->value()->isAuto());
    }

    // Disconnected, connecting, connected hands the start to the session
    // once: the line in use is the one chosen when the connect began.
    void connectionStartReachesTheSessionOnce()
    {
        EntryWorld w;
        w.signInAs(QStringLiteral("1001"));
        AppEntry entry;
        countRefreshes(entry);
        entry.attach(*w.container);
        // The service's answers need no time on the test clock.
        QTRY_VERIFY(entry.property("refreshed").toBool());
        QelSession* session = w.session();
        VpnLine first;
        first.lineId = QStringLiteral("11");
        first.group = 50;
        QVERIFY(!finish(session->selectLine(first)));
        QVERIFY(!session->connectingLine());

        // The service holds the nodes: the controller stays connecting.
        w.hold(QStringLiteral("/api/auto_node_list"));
        ConnectNotifier* connect = w.container->read(connectNotifierProvider);
        Running press(connect->toggle());
        QTRY_VERIFY(connect->state().kind() == ConnectionStatus::Kind::connecting);
        QVERIFY(session->connectingLine());
        QCOMPARE(session->connectingLine()->key(), first.key());

        // Another word from the controller while still connecting is no new start.
        VpnLine second = first;
        second.lineId = QStringLiteral("12");
        QVERIFY(!finish(session->selectLine(second)));
        emit connect->changed();
        QCOMPARE(session->connectingLine()->key(), first.key());

        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/auto_node_list")).size(), 1, kReplyMs);
        w.service.releaseHeld();
        QTRY_VERIFY(press.done());
        QVERIFY(!press.error());
        QVERIFY(connect->state().isConnected());
        QCOMPARE(session->activeLine()->key(), first.key());
    }

    // A language change switches the text runtime after the frame and asks
    // the service for its localized data again; the first run only aligns.
    void languageChangeReloads()
    {
        EntryWorld w;
        w.signInAs(QStringLiteral("1001"));
        LocaleSettings::instance().setLocale(AppLocale::en);
        AppEntry entry;
        countRefreshes(entry);
        entry.attach(*w.container);
        QTRY_VERIFY(entry.property("refreshed").toBool());
        QTest::qWait(50);
        const int accounts = w.requestsTo(kUserInfo).size();
        const int regions = w.requestsTo(QStringLiteral("/api/region_list")).size();

        wait(w.container->read(localePreferencesProvider)->changeLocale(AppLocale::de));
        QCOMPARE(LocaleSettings::instance().currentLocale(), AppLocale::en);  // not yet
        QTRY_COMPARE(LocaleSettings::instance().currentLocale(), AppLocale::de);
        QTRY_COMPARE_WITH_TIMEOUT(w.requestsTo(kUserInfo).size(), accounts + 1, kReplyMs);
        QTRY_VERIFY_WITH_TIMEOUT(w.requestsTo(QStringLiteral("/api/region_list")).size() >= regions + 2, kReplyMs);  // lines and catalogue
        LocaleSettings::instance().setLocale(AppLocale::en);
    }
};

QTEST_MAIN(TstEntry)
#include "tst_entry.moc"
