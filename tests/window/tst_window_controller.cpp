#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/clock.h"
#include "feature/desktop/desktop_window_controller.h"
#include "feature/desktop/desktop_window_policy.h"

#include <QtTest>

using namespace qel;

namespace {

// Stands in for the window system: records every operation in order.
class RecordingWindowManager : public WindowManager {
public:
    QStringList calls;
    bool fullScreen = false, maximized = false, minimized = false;
    std::function<void()> closeHandler;

    QCoro::Task<void> ensureInitialized() override
    {
        calls << "ensureInitialized";
        co_return;
    }
    QCoro::Task<void> waitUntilReadyToShow() override
    {
        calls << "waitUntilReadyToShow";
        co_return;
    }
    void setTitleBarStyleNormal() override { calls << "titleBarNormal"; }
    bool isFullScreen() const override { return fullScreen; }
    void leaveFullScreen() override { calls << "leaveFullScreen"; }
    bool isMaximized() const override { return maximized; }
    void unmaximize() override { calls << "unmaximize"; }
    bool isMinimized() const override { return minimized; }
    void restore() override { calls << "restore"; }
    void setSize(QSize s) override { calls << QStringLiteral("size %1x%2").arg(s.width()).arg(s.height()); }
    QSize size() const override { return {}; }
    void setPosition(QPoint p) override { calls << QStringLiteral("position %1,%2").arg(p.x()).arg(p.y()); }
    void setMinimumSize(QSize s) override { calls << QStringLiteral("minimum %1x%2").arg(s.width()).arg(s.height()); }
    void setSkipTaskbar(bool skip) override { calls << QStringLiteral("skipTaskbar %1").arg(skip); }
    void setTitle(const QString& t) override { calls << "title " + t; }
    void show() override { calls << "show"; }
    void hide() override { calls << "hide"; }
    void focus() override { calls << "focus"; }
    void destroy() override { calls << "destroy"; }
    void setPreventClose(bool p) override { calls << QStringLiteral("preventClose %1").arg(p); }
    // The point lies on the second display, whose x range starts at 1280, so a choice of the
    // primary display would show up in the expected geometry.
    QPoint cursorPosition() const override { return {1500, 100}; }
    // The first display has a smaller visible area below a 25 pixel strip; the second leaves it
    // out, which forces a fallback to its full bounds.
    QList<DisplayArea> displays() const override
    {
        return {DisplayArea{QRect(0, 0, 1280, 800), QRect(0, 25, 1280, 775)},
                DisplayArea{QRect(1280, 0, 1920, 1080), std::nullopt}};
    }
    DisplayArea primaryDisplay() const override { return displays().first(); }
    void setCloseHandler(std::function<void()> h) override { closeHandler = std::move(h); }
};

// Stands in for the native host: answers "terminateNow" after a chosen delay, or never.
class RecordingHost : public LifecycleChannel {
public:
    Handler handler;
    QStringList invoked;
    // Empty means no answer within a test. Zero still goes through the clock's sleep rather than
    // skipping it.
    std::optional<qint64> answerAfterMs = 0;
    void setHandler(Handler h) override { handler = std::move(h); }
    QCoro::Task<QVariant> invoke(const QString& method) override
    {
        // Recorded before the wait, so a request shows up even if its answer never comes.
        invoked << method;
        // A billion milliseconds is over eleven days, far beyond what the tests advance, so the
        // coroutine just stays suspended.
        if (!answerAfterMs)
            co_await Clock::instance().sleep(1'000'000'000);
        else
            co_await Clock::instance().sleep(*answerAfterMs);
        co_return QVariant(true);
    }
};

// The platform captures the address of this object, so a copied or moved Harness would leave the
// callbacks writing to the old one.
struct Harness {
    RecordingWindowManager wm;
    RecordingHost host;
    QStringList events;
    // Empty makes the stop hang, in the same way as answerAfterMs does for the host.
    std::optional<qint64> stopTakesMs = 100;
    QList<int> exitCodes;

    DesktopPlatform platform()
    {
        DesktopPlatform p;
        p.windowManager = &wm;
        p.lifecycle = &host;
        p.stopConnection = [this]() -> QCoro::Task<void> {
            // Logged when the stop begins, so "stop" in the list does not prove that it finished.
            events << "stop";
            co_await Clock::instance().sleep(stopTakesMs ? *stopTakesMs : 1'000'000'000);
        };
        p.shutdownTray = [this]() -> QCoro::Task<void> {
            events << "tray shutdown";
            co_return;
        };
        // Only records the code and returns, so the test process survives and can check what
        // happened up to the exit.
        p.exitProcess = [this](int code) {
            events << "exit";
            exitCodes << code;
        };
        return p;
    }
};

}  // namespace

class WindowControllerTest : public QObject {
    Q_OBJECT
private slots:
    void initPreparesTheWindowOnce()
    {
        Harness h;
        h.wm.maximized = true;
        h.wm.fullScreen = true;
        DesktopWindowController c(h.platform());
        c.init();
        c.init();
        // Centred on the display under the pointer, which reports no visible area.
        QCOMPARE(h.wm.calls, (QStringList{"ensureInitialized", "waitUntilReadyToShow", "titleBarNormal",
                                          "leaveFullScreen", "unmaximize", "size 400x740", "position 760,170",
                                          "minimum 400x740", "skipTaskbar 0", "title QEL", "show", "focus"}));
        QVERIFY(h.host.handler);
    }

    void lifecycleCalls()
    {
        ScopedFakeClock clock;
        Harness h;
        DesktopWindowController c(h.platform());
        c.init();
        // Drops what init recorded, leaving only the calls that "reopen" causes.
        h.wm.calls.clear();
        std::optional<QVariant> reopened;
        QString refused;
        // A test slot cannot co_await, hence the inner coroutine. Nobody waits for its task, so
        // the checks below rely on both handler calls finishing without suspending; otherwise
        // `reopened` would still be empty when dereferenced.
        auto body = [&]() -> QCoro::Task<void> {
            reopened = co_await h.host.handler("reopen");
            try {
                co_await h.host.handler("minimize");
            } catch (const std::exception& e) {
                refused = QString::fromUtf8(e.what());
            }
        };
        body();
        QCOMPARE(reopened->toBool(), true);
        QCOMPARE(h.wm.calls, (QStringList{"skipTaskbar 0", "show", "focus"}));
        QCOMPARE(refused, QStringLiteral("No implementation for minimize"));
    }

    // Closing keeps the window alive: it is hidden first and then taken off the taskbar, with the
    // flag printed as 1 for true.
    void closeHidesAndLeavesTaskbar()
    {
        Harness h;
        DesktopWindowController c(h.platform());
        c.close();
        QCOMPARE(h.wm.calls, (QStringList{"hide", "skipTaskbar 1"}));
    }

    void quitRunsOnceInOrder()
    {
        ScopedFakeClock clock;
        Harness h;
        DesktopWindowController c(h.platform());
        c.quit();
        // Arrives while the first quit is still waiting for the stop, and must not add a second
        // run of any step.
        c.quit();
        QVERIFY(c.quitRequested());
        // Matches the default stop time of 100 ms; the host answers after 0 ms, so the rest of the
        // sequence completes within the same step.
        clock->advance(100);
        QCOMPARE(h.events, (QStringList{"stop", "tray shutdown", "exit"}));
        QCOMPARE(h.exitCodes, QList<int>{0});
        QCOMPARE(h.host.invoked, QStringList{"terminateNow"});
        // Because the host answered, the fallback of destroying the window is not used.
        QVERIFY(!h.wm.calls.contains("destroy"));
    }

    // Checks both deadlines one millisecond before and at the limit. The hanging stop is abandoned
    // at 12000 ms and the tray shut down; the silent host gets 2000 ms more, so the window is
    // destroyed and the process exits at 14000 ms.
    void quitEndsEvenWhenNothingAnswers()
    {
        ScopedFakeClock clock;
        Harness h;
        h.stopTakesMs.reset();
        h.host.answerAfterMs.reset();
        DesktopWindowController c(h.platform());
        c.quit();
        clock->advance(11'999);
        QCOMPARE(h.events, QStringList{"stop"});
        clock->advance(1);
        QCOMPARE(h.events, (QStringList{"stop", "tray shutdown"}));
        clock->advance(1'999);
        QVERIFY(h.exitCodes.isEmpty());
        clock->advance(1);
        QCOMPARE(h.exitCodes, QList<int>{0});
        QVERIFY(h.wm.calls.contains("destroy"));
    }

    void closeBehaviourFromStorage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<DesktopCloseBehavior>("expected");
        QTest::newRow("quit") << "quitApp" << DesktopCloseBehavior::quitApp;
        QTest::newRow("tray") << "minimizeToTray" << DesktopCloseBehavior::minimizeToTray;
        // Matching is case-sensitive, and text that is not recognised falls back to quitApp.
        QTest::newRow("other case") << "MinimizeToTray" << DesktopCloseBehavior::quitApp;
        QTest::newRow("empty") << "" << DesktopCloseBehavior::quitApp;
    }
    void closeBehaviourFromStorage()
    {
        QFETCH(QString, stored);
        QFETCH(DesktopCloseBehavior, expected);
        QCOMPARE(desktopCloseBehaviorFromStorage(stored), expected);
    }
};

QTEST_GUILESS_MAIN(WindowControllerTest)
#include "tst_window_controller.moc"
