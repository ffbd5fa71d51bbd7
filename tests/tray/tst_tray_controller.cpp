// The tray controller on the fake clock: start and shutdown once, the
// debounced rebuild, the blink while the state changes, the speed title's
// pace and empty rules, the one load of the line list, the menu's clicks,
// and what the window's close button does with and without a tray host.

#include "feature/desktop/desktop_shell.h"
#include "feature/desktop/desktop_window_controller.h"
#include "feature/desktop/desktop_window_policy.h"
#include "foundation/preferences/general_preferences.h"
#include "tray/tray_fixture.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The paths are compared as plain text with what RecordingTrayService::setIcon was given. The
// connecting picture also serves while disconnecting.
const QString kConnected = QStringLiteral("assets/tray/tray_connected.svg");
const QString kConnecting = QStringLiteral("assets/tray/tray_connecting.svg");
const QString kDisconnected = QStringLiteral("assets/tray/tray_disconnected.svg");

// Sets only the two rates; the other fields of SingboxStats keep their defaults.
SingboxStats rates(qint64 up, qint64 down)
{
    SingboxStats s;
    s.uplink = up;
    s.downlink = down;
    return s;
}

// Only what the close button needs of a window.
class CountingWindowManager final : public WindowManager {
public:
    // A count and not a flag, so that hiding twice for one press would show.
    int hides = 0;
    // The shell hands its handler in through setCloseHandler, and a test presses the close button
    // by calling it. It is empty until then, and calling an empty std::function throws, so the
    // shell has to be started first.
    std::function<void()> closeHandler;
    bool prevent = false;
    // Both waits end at once, so starting the shell is not held up by a window.
    QCoro::Task<void> ensureInitialized() override { co_return; }
    QCoro::Task<void> waitUntilReadyToShow() override { co_return; }
    void setTitleBarStyleNormal() override {}
    bool isFullScreen() const override { return false; }
    void leaveFullScreen() override {}
    bool isMaximized() const override { return false; }
    void unmaximize() override {}
    bool isMinimized() const override { return false; }
    void restore() override {}
    void setSize(QSize) override {}
    QSize size() const override { return {}; }
    void setPosition(QPoint) override {}
    void setMinimumSize(QSize) override {}
    void setSkipTaskbar(bool) override {}
    void setTitle(const QString&) override {}
    void show() override {}
    void hide() override { ++hides; }
    void focus() override {}
    void destroy() override {}
    void setPreventClose(bool p) override { prevent = p; }
    QPoint cursorPosition() const override { return {}; }
    QList<DisplayArea> displays() const override { return {}; }
    DisplayArea primaryDisplay() const override { return {QRect(0, 0, 800, 600), std::nullopt}; }
    void setCloseHandler(std::function<void()> h) override { closeHandler = std::move(h); }
};

}  // namespace

// The key column of menuClicks holds an optional text, which QTest stores as a meta type. The
// macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class TrayControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Feeds the controller in each way it can be fed before init, then starts it twice and checks
    // that the tray got exactly one set of calls.
    void initOnceAndNothingBefore()
    {
        TrayFixture f;
        f.recordClicks();
        f.startSync();
        auto* tc = f.tc();
        // Changes, live figures and clicks before the start reach no tray.
        f.container.read(connectionDelayProvider)->set(80);
        tc->updateSpeed(TrafficStats{});
        await(tc->handleMenuClick(QStringLiteral("toggle")));
        // A full second is well past the 150 ms a rebuild waits, so one that had been scheduled
        // would have reached the tray by now.
        f.pass(1000);
        // calls() adds up every kind of tray call, so this one number covers menu, icon, tooltip,
        // title, popup and destroy.
        QCOMPARE(f.tray->calls(), 0);
        QVERIFY(f.clicks.isEmpty());

        // The second call has to send nothing: each list below holds exactly one entry.
        tc->init();
        tc->init();
        QCOMPARE(f.tray->menus.size(), 1);
        QCOMPARE(f.tray->icons, QStringList{kDisconnected});
        QCOMPARE(f.tray->toolTips, QStringList{"QEL"});
        // Not connected: the forced title is empty.
        QCOMPARE(f.tray->speedTitles, (QList<QPair<QString, QString>>{{"", ""}}));
    }

    // Each change starts the 150 ms wait over, and the one rebuild at its end shows all the
    // changes together.
    void burstOfChangesRebuildsOnce()
    {
        TrayFixture f;
        f.startSync();
        f.tc()->init();
        // init has sent a menu of its own, so the test counts from here.
        const int before = int(f.tray->menus.size());
        f.container.read(connectionDelayProvider)->set(80);
        // The first change is at 0 ms and the next three are at 100 ms. A wait counted from the
        // first would end at 150 ms, inside the next pass, which runs to 249 ms; counted from the
        // last it ends at 250 ms.
        f.pass(100);
        f.container.read(isTestingDelayProvider)->set(true);
        f.route->change(ConnectionMode::global);
        f.container.read(serverSelectionNotifierProvider)->setManualMode(line("12", "美国", "US", GroupLevel::free));
        f.pass(149);
        QCOMPARE(f.tray->menus.size(), before);
        f.pass(1);
        QCOMPARE(f.tray->menus.size(), before + 1);
        QCOMPARE(findItem(f.lastMenu(), "route:global")->ticked, true);
        // Item 4 is the server submenu, after open, toggle, a separator and routing. It has no
        // key, so it is reached by its place.
        QCOMPARE(f.lastMenu().at(4).label, QStringLiteral("Server: United States"));
        // No second rebuild is left over from the earlier changes of the burst.
        f.pass(1000);
        QCOMPARE(f.tray->menus.size(), before + 1);

        // A tray that fails a rebuild is tried again on the next change.
        f.tray->failingMenus = 1;
        // The recording tray throws before it notes the menu, so a failed rebuild leaves the count
        // where it was.
        f.container.read(connectionDelayProvider)->set(90);
        f.pass(150);
        QCOMPARE(f.tray->menus.size(), before + 1);
        // failingMenus is back at 0, so the rebuild of this change goes through.
        f.container.read(connectionDelayProvider)->set(100);
        f.pass(150);
        QCOMPARE(f.tray->menus.size(), before + 2);
    }

    // While the state changes, the connecting and disconnected pictures take turns every 500 ms; a
    // settled state shows one picture and ends the blink.
    void iconBlinksWhileConnectingAndStopsOnConnected()
    {
        TrayFixture f;
        f.startSync();
        f.tc()->init();
        f.engineIs(ConnectionStatus::connecting());
        f.pass(150);
        // The start sent the disconnected picture, and the rebuild 150 ms after the change sends
        // the first connecting one.
        QCOMPARE(f.tray->icons, (QStringList{kDisconnected, kConnecting}));
        // Four half seconds give four swaps, so the list grows from two pictures to six.
        for (int i = 0; i < 4; ++i)
            f.pass(500);
        QCOMPARE(f.tray->icons,
                 (QStringList{kDisconnected, kConnecting, kDisconnected, kConnecting, kDisconnected, kConnecting}));

        f.engineIs(ConnectionStatus::connected());
        f.pass(150);
        QCOMPARE(f.tray->icons.last(), kConnected);
        const int sent = int(f.tray->icons.size());
        // Six blink periods long, so a blink still running would have added pictures.
        f.pass(3000);
        QCOMPARE(f.tray->icons.size(), sent);

        // Disconnecting blinks too; the same picture is never sent twice in a row.
        f.engineIs(ConnectionStatus::disconnecting());
        // The rebuild is due after 150 ms and the first swap only 500 ms later, so the last
        // picture here is the one the blink starts with.
        f.pass(150);
        QCOMPARE(f.tray->icons.last(), kConnecting);
        f.engineIs(ConnectionStatus::disconnected());
        f.pass(150);
        QCOMPARE(f.tray->icons.last(), kDisconnected);
        for (qsizetype i = 1; i < f.tray->icons.size(); ++i)
            QVERIFY(f.tray->icons[i] != f.tray->icons[i - 1]);
    }

    // Covers three rules: figures pass at most every 900 ms, equal texts are not repeated by
    // figures, and a rebuild sends the title whatever the pace says.
    void speedTitlePaceAndEmptyRules()
    {
        // Driven by hand: the live figures' own one-second tick would move the pace.
        TrayFixture f;
        auto* tc = f.tc();
        // startSync is left out here, so the connect controller is created by hand as startSync
        // would do it.
        f.controller();
        tc->init();
        f.engineIs(ConnectionStatus::connected());
        // A direct refresh does not wait the 150 ms. Connected without any figures yet gives zero
        // rates and not empty texts.
        tc->refresh();
        QCOMPARE(f.tray->speedTitles.last(), qMakePair(QString("0B/s↑"), QString("0B/s↓")));
        // Counts the sends, because comparing the last title alone could not tell a repeated text
        // from no send at all.
        const auto sent = [&] { return f.tray->speedTitles.size(); };
        const auto figures = [](double up, double down) {
            TrafficStats t;
            t.uploadSpeed = up;
            t.downloadSpeed = down;
            return t;
        };

        qsizetype before = sent();
        // The clock has not moved since the refresh, yet these figures pass: the title sent by a
        // rebuild does not hold back the first figures. 1536 / 1024 gives 1.5K and 2 * 1048576
        // bytes give 2.0M.
        tc->updateSpeed(figures(1536, 2 * 1048576));
        QCOMPARE(sent(), before + 1);
        QCOMPARE(f.tray->speedTitles.last(), qMakePair(QString("1.5K/s↑"), QString("2.0M/s↓")));
        f.pass(899);
        // One millisecond too early, so these figures are dropped.
        tc->updateSpeed(figures(10, 20));
        QCOMPARE(sent(), before + 1);
        f.pass(1);
        // Exactly 900 ms after the last accepted figures is enough. The values differ from the
        // dropped 10 and 20, so the title below shows that those were not kept for later.
        tc->updateSpeed(figures(12, 22));
        QCOMPARE(sent(), before + 2);
        QCOMPARE(f.tray->speedTitles.last(), qMakePair(QString("12B/s↑"), QString("22B/s↓")));
        // The same texts are not sent again, yet the 900 ms start over.
        f.pass(900);
        tc->updateSpeed(figures(12, 22));
        f.pass(400);
        // This is 1300 ms after the last title that figures sent, but only 400 ms after the last
        // accepted figures, and the second span is the one that counts.
        tc->updateSpeed(figures(13, 23));
        QCOMPARE(sent(), before + 2);
        // Each rebuild sends the title once more, unchanged or not.
        tc->refresh();
        QCOMPARE(sent(), before + 3);

        // Speed view off: two empty texts per rebuild, never from the figures.
        await(f.container.read(Preferences::desktopTraySpeedView)->update(false));
        tc->refresh();
        QCOMPARE(f.tray->speedTitles.last(), qMakePair(QString(), QString()));
        // Taken again, because the refresh above has sent one more title.
        before = sent();
        // The figures differ each time and come 1000 ms apart, so neither the pace nor the rule on
        // equal texts can be what keeps them back.
        for (int i = 0; i < 3; ++i) {
            f.pass(1000);
            tc->updateSpeed(figures(100 + i, 200));
        }
        QCOMPARE(sent(), before);
        // The texts are still empty and unchanged, and the rebuild sends them all the same.
        tc->refresh();
        QCOMPARE(sent(), before + 1);

        // Shown only while connected.
        await(f.container.read(Preferences::desktopTraySpeedView)->update(true));
        // The preference is on again, so only the status can empty the title now.
        f.engineIs(ConnectionStatus::disconnecting());
        tc->refresh();
        QCOMPARE(f.tray->speedTitles.last(), qMakePair(QString(), QString()));
    }

    // Takes the whole way: a figure put into the stats stream passes the live statistics and the
    // controller and ends as the tray's title.
    void liveFiguresReachTheTitle()
    {
        TrayFixture f;
        f.startSync();
        f.tc()->init();
        f.engineIs(ConnectionStatus::connected());
        f.pass(150);
        // 2048 bytes are 2.0K and 3 * 1048576 bytes are 3.0M.
        f.stats.add(rates(2048, 3 * 1048576));
        const auto expected = qMakePair(QString("2.0K/s↑"), QString("3.0M/s↓"));
        // Gives the figures up to 3 seconds in steps of 100 ms and stops at the first match, so
        // the test does not depend on the exact tick that carries them.
        for (int i = 0; i < 30 && f.tray->speedTitles.last() != expected; ++i)
            f.pass(100);
        QCOMPARE(f.tray->speedTitles.last(), expected);
    }

    void lineListLoadsOnce()
    {
        TrayFixture f;
        f.startSync();
        f.tc()->init();
        // The list was never loaded: the menu says so, and exactly one load starts.
        QCOMPARE(f.lastMenu().at(4).submenu.last().label, QStringLiteral("Loading..."));
        // The answer is set before queued work gets to run; pass(0) then runs that work without
        // moving the clock, so the load is not tied to the 150 ms wait.
        f.lines->answer = std::unexpected(ResponseFailure::api(-1, "offline"));
        f.pass(0);
        QCOMPARE(f.lines->listCalls, 1);
        f.pass(150);
        // A failed list leaves only the automatic item.
        QCOMPARE(f.lastMenu().at(4).submenu.size(), 1);

        // Nothing loads it again however often the menu is rebuilt.
        f.container.invalidate(countryNotifierProvider);
        // Each value differs from the one before and each pass is as long as the wait, so three
        // rebuilds take place.
        for (int i = 0; i < 3; ++i) {
            f.container.read(connectionDelayProvider)->set(10 + i);
            f.pass(150);
        }
        QCOMPARE(f.lines->listCalls, 1);
        // Invalidating put the list back to never loaded. The menu says so again, although no load
        // follows.
        QCOMPARE(f.lastMenu().at(4).submenu.last().label, QStringLiteral("Loading..."));

        // Groups loaded by anyone else show up.
        f.lines->answer = twoGroups();
        // Loads the list directly, past the tray, which only has to notice the new state and
        // rebuild.
        f.container.read(countryNotifierProvider)->loadServers();
        f.pass(150);
        QVERIFY(findItem(f.lastMenu(), "line:1:0"));
    }

    // Each row gives a clicked key, the state before it, the recorded calls in order, and the
    // selection afterwards as "auto" or country code and line id.
    void menuClicks_data()
    {
        // Optional, because separators and submenu heads carry no key and a click can arrive
        // without one.
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<bool>("startManual");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("selection");
        // recordClicks writes "toast " before the message, and the message is the text of the
        // QelApiException thrown in menuClicks.
        const QString refusal = "toast Too many connects";
        QTest::newRow("no key") << std::optional<QString>() << false << false << QStringList{} << "auto";
        QTest::newRow("open") << std::optional<QString>("open") << false << false << QStringList{"open"} << "auto";
        QTest::newRow("quit") << std::optional<QString>("quit") << false << false << QStringList{"quit"} << "auto";
        QTest::newRow("toggle") << std::optional<QString>("toggle") << false << false << QStringList{"toggle"}
                                << "auto";
        // A refusal opens the window first and then shows the toast; the order in the list is part
        // of the check.
        QTest::newRow("toggle refused") << std::optional<QString>("toggle") << false << true
                                        << QStringList{"toggle", "open", refusal} << "auto";
        QTest::newRow("connectivity") << std::optional<QString>("connectivity") << false << false
                                      << QStringList{"testDelay"} << "auto";
        // Calls no collaborator: the mode goes to TrayRouteMode, which the end of menuClicks
        // checks.
        QTest::newRow("route:global") << std::optional<QString>("route:global") << false << false << QStringList{}
                                      << "auto";
        // Nothing changes, so there is no reconnect. Choosing the same line again does reconnect,
        // as a row below shows.
        QTest::newRow("auto while auto") << std::optional<QString>("line:auto") << false << false << QStringList{}
                                         << "auto";
        QTest::newRow("auto while manual") << std::optional<QString>("line:auto") << true << false
                                           << QStringList{"reconnect"} << "auto";
        // The selection has changed before the reconnect is tried, and a refusal does not take it
        // back.
        QTest::newRow("auto, reconnect refused") << std::optional<QString>("line:auto") << true << true
                                                 << QStringList{"reconnect", "open", refusal} << "auto";
        QTest::newRow("a line") << std::optional<QString>("line:0:1") << false << false << QStringList{"reconnect"}
                                << "US 12";
        QTest::newRow("the chosen line again") << std::optional<QString>("line:0:1") << true << false
                                               << QStringList{"reconnect"} << "US 12";
        QTest::newRow("a line, reconnect refused") << std::optional<QString>("line:1:0") << false << true
                                                   << QStringList{"reconnect", "open", refusal} << "JP 21";
        // There are only two groups, so the key stands for no line: no reconnect, and the
        // selection stays.
        QTest::newRow("a key from an older menu") << std::optional<QString>("line:7:0") << false << false
                                                  << QStringList{} << "auto";
    }
    void menuClicks()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(bool, startManual);
        QFETCH(bool, refused);
        QFETCH(QStringList, calls);
        QFETCH(QString, selection);
        TrayFixture f;
        f.recordClicks();
        // Set before the start, because a line key can only be resolved once the groups are
        // loaded.
        f.lines->answer = twoGroups();
        const CountryModel us = twoGroups().at(0).countries.at(1);
        if (startManual)
            f.container.read(serverSelectionNotifierProvider)->setManualMode(us);
        // Both calls are made to refuse; which of them is reached depends on the key.
        if (refused) {
            f.refuseToggle = QelApiException(-3, "Too many connects");
            f.refuseReconnect = QelApiException(-3, "Too many connects");
        }
        f.startSync();
        f.tc()->init();
        f.pass(150);
        // Makes sure the lines are there before the click; otherwise a line key would do nothing
        // and the row would fail for a misleading reason.
        QVERIFY(findItem(f.lastMenu(), "line:1:0"));

        // Rows with a refusal come through here too, so a QelApiException must be handled inside
        // and not reach the caller.
        await(f.tc()->handleMenuClick(key));
        QCOMPARE(f.clicks, calls);
        const ServerSelection::Ptr s = f.container.read(serverSelectionNotifierProvider)->value();
        // country() is read only for a manual selection; an automatic one has none to show.
        QCOMPARE(s->isAuto() ? QString("auto") : s->country()->isoCode + u' ' + s->country()->lineId, selection);
        if (!s->isAuto()) {
            // The line is stored for the connect, and the list marks it.
            QCOMPARE(f.lines->stored, s->country());
            QVERIFY(f.container.read(countryNotifierProvider)->value().isSuccess());
        }
        // Checked for every row, so no other key may ask for a routing mode. An empty key compares
        // unequal to the text.
        QCOMPARE(f.route->requested,
                 key == "route:global" ? QList<ConnectionMode>{ConnectionMode::global} : QList<ConnectionMode>{});
    }

    // The preference starts on, so the first click turns it off and the second turns it on again.
    void speedViewClickFlipsThePreference()
    {
        TrayFixture f;
        f.recordClicks();
        f.startSync();
        f.tc()->init();
        await(f.tc()->handleMenuClick(QStringLiteral("speedView")));
        QCOMPARE(f.container.read(Preferences::desktopTraySpeedView)->value(), false);
        f.pass(150);
        // The tick follows the preference only with the rebuild, hence the pass before it.
        QCOMPARE(findItem(f.lastMenu(), "speedView")->ticked, false);
        await(f.tc()->handleMenuClick(QStringLiteral("speedView")));
        QCOMPARE(f.container.read(Preferences::desktopTraySpeedView)->value(), true);
        QVERIFY(f.clicks.isEmpty());
    }

    // Only a QelApiException counts as a refusal. Another exception leaves handleMenuClick as it
    // is, without opening the window or showing a toast.
    void otherFailuresReachTheCaller()
    {
        TrayFixture f;
        f.recordClicks();
        f.toggleFailsUnexpectedly = true;
        f.startSync();
        f.tc()->init();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(f.tc()->handleMenuClick(QStringLiteral("toggle"))));
        QCOMPARE(f.clicks, QStringList{"toggle"});
    }

    void connectClickReachesTheController()
    {
        // The application's own collaborators: the real controller over the fake engine.
        TrayFixture f;
        // The automatic choice gets a single node, id 7 in the US. With the level name of the
        // fixture, trimmed, it becomes "VIP United States 7" below.
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        f.startSync();
        f.tc()->init();
        // Connecting takes time on the fake clock, so the click is kept running while up to 10
        // seconds of it pass.
        Running click(f.tc()->handleMenuClick(QStringLiteral("toggle")));
        QVERIFY(click.finishWithin(*f.clock, 10'000));
        QCOMPARE(f.engine->toggles, 1);
        f.pass(150);
        QCOMPARE(f.lastMenu().at(1).label, QStringLiteral("Connected: VIP United States 7"));
        QCOMPARE(f.tray->icons.last(), kConnected);
    }

    void shutdownOnceAndThenNothing()
    {
        TrayFixture f;
        f.recordClicks();
        f.startSync();
        f.tc()->init();
        f.engineIs(ConnectionStatus::connecting());
        f.pass(150);
        // A rebuild and a blink are pending when the quit arrives.
        f.container.read(connectionDelayProvider)->set(50);
        // The second call must not destroy the tray again.
        f.tc()->shutdown();
        f.tc()->shutdown();
        QCOMPARE(f.tray->destroys, 1);
        const int calls = f.tray->calls();
        // Long enough for the pending rebuild at 150 ms and for ten blink periods; neither may
        // touch the tray any more.
        f.pass(5000);
        // After the timers come direct calls: each entry point has to do nothing once the tray is
        // destroyed.
        f.tc()->scheduleRefresh();
        f.tc()->refresh();
        f.tc()->updateSpeed(TrafficStats{});
        await(f.tc()->handleMenuClick(QStringLiteral("open")));
        f.pass(5000);
        QCOMPARE(f.tray->calls(), calls);
        QVERIFY(f.clicks.isEmpty());
    }

    // Only the exact text "minimizeToTray" together with a tray host hides the window; all other
    // rows quit.
    void closeButton_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("trayHost");
        QTest::addColumn<bool>("hides");
        // A null text tells closeButton to write nothing to the store, unlike an empty one.
        QTest::newRow("nothing stored") << QString() << true << false;
        QTest::newRow("quitApp") << "quitApp" << true << false;
        QTest::newRow("unknown text") << "minimise" << true << false;
        QTest::newRow("minimizeToTray with a tray host") << "minimizeToTray" << true << true;
        // Without a tray host there would be no icon to bring a hidden window back with.
        QTest::newRow("minimizeToTray without one quits") << "minimizeToTray" << false << false;
    }
    void closeButton()
    {
        QFETCH(QString, stored);
        QFETCH(bool, trayHost);
        QFETCH(bool, hides);
        TrayFixture f;
        f.tray->available = trayHost;
        if (!stored.isNull())
            await(f.store->setString(QStringLiteral("desktop_close_behavior"), stored));
        // Declared before the shell so that they outlive it: the platform holds a pointer to wm,
        // and exitProcess a reference to exits.
        CountingWindowManager wm;
        QList<int> exits;
        f.container.overrideWithValue<ValueHolder<DesktopPlatform>>(desktopPlatformProvider, [&] {
            DesktopPlatform p;
            p.windowManager = &wm;
            // Notes the exit code instead of ending the test process.
            p.exitProcess = [&](int code) { exits << code; };
            return new ValueHolder<DesktopPlatform>(p);
        });
        DesktopShell shell(f.container, wm);
        shell.start();
        // The window must not close by itself, or the handler could not choose between hiding and
        // quitting.
        QVERIFY(wm.prevent);
        QVERIFY(f.tc()->initialized());
        wm.closeHandler();
        // Gives the quit time to reach exitProcess.
        f.pass(3000);
        QCOMPARE(wm.hides, hides ? 1 : 0);
        // Exactly one of the two happens: the window is hidden or a quit is requested.
        QCOMPARE(f.container.read(desktopWindowControllerProvider)->quitRequested(), !hides);
        QCOMPARE(exits, hides ? QList<int>{} : QList<int>{0});
    }

    // Uses the tray's signals and not the controller's methods, so it checks the connections the
    // shell makes at its start.
    void trayPressesOpenTheMenuAndClicksReachTheController()
    {
        TrayFixture f;
        f.recordClicks();
        CountingWindowManager wm;
        DesktopShell shell(f.container, wm);
        shell.start();
        emit f.tray->mouseDown(TrayMouseButton::left);
        emit f.tray->mouseDown(TrayMouseButton::right);
        QCOMPARE(f.tray->popups, 2);
        // Nobody awaits a click that comes by signal, so the check below keeps trying while the
        // event loop runs.
        emit f.tray->menuItemClicked(QStringLiteral("toggle"));
        QTRY_COMPARE(f.clicks, QStringList{"toggle"});
    }
};

// Makes the application object whose events pass() processes. The moc file is included below
// because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TrayControllerTest)
#include "tst_tray_controller.moc"
