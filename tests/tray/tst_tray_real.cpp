// The real tray (QSystemTrayIcon) on an X display. With an X11 tray host the
// icon must be embedded in it, a press must open the menu, and a click on
// "Connect" must reach the connect controller; closing the window then hides
// it into the tray and "Open QEL" brings it back. Without a tray host,
// closing with "minimizeToTray" must not hide the window into nothing.
// tray_displays.sh runs each case on a private display of its own.

#include "feature/desktop/desktop_shell.h"
#include "feature/desktop/desktop_window_controller.h"
#include "feature/desktop/window_manager.h"
#include "tray/tray_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>
#include <xcb/xcb.h>

using namespace qel;
using namespace qel::test;

namespace {

// Set by tray_displays.sh: "1" with a tray host on the display, "0" without.
QString trayHostMode() { return qEnvironmentVariable("QEL_TRAY_HOST"); }

// Qt's own window for a tray icon on X11.
QWidget* trayIconWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0)
            return w;
    return nullptr;
}

// An icon window stays a child of the root window until a tray host takes it in.
bool embeddedInTrayHost(QWidget* icon)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!icon || !x11)
        return false;
    xcb_connection_t* connection = x11->connection();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(icon->winId())), nullptr);
    if (!tree)
        return false;
    const bool embedded = tree->parent != tree->root;
    free(tree);
    return embedded;
}

// The host side of the lifecycle channel: answers "terminateNow" at once.
class AnsweringHost final : public LifecycleChannel {
public:
    QStringList invoked;
    void setHandler(Handler) override {}
    QCoro::Task<QVariant> invoke(const QString& method) override
    {
        invoked << method;
        co_return QVariant(true);
    }
};

struct RealTray : TrayFixture {
    QWindow window;
    QtWindowManager wm{&window};
    AnsweringHost host;
    QList<int> exits;

    RealTray() : TrayFixture(false)
    {
        container.overrideWithValue<ValueHolder<DesktopPlatform>>(desktopPlatformProvider, [this] {
            DesktopPlatform p;
            p.windowManager = &wm;
            p.lifecycle = &host;
            QPointer<ProviderContainer> c(&container);
            p.stopConnection = [c]() -> QCoro::Task<void> {
                if (c)
                    co_await c->read(connectNotifierProvider)->stop(0);
            };
            p.shutdownTray = [c]() -> QCoro::Task<void> {
                if (c)
                    c->read(desktopSystemTrayControllerProvider)->shutdown();
                co_return;
            };
            p.exitProcess = [this](int code) { exits << code; };
            return new ValueHolder<DesktopPlatform>(p);
        });
        await(store->setString(QStringLiteral("desktop_close_behavior"), QStringLiteral("minimizeToTray")));
        await(container.read(desktopWindowControllerProvider)->init());
    }

    QtTrayService* service() { return qobject_cast<QtTrayService*>(container.read(trayServiceProvider)); }
    QAction* action(const char* key) { return service()->menu()->findChild<QAction*>(QLatin1String(key)); }
};

}  // namespace

class TrayRealTest : public QObject {
    Q_OBJECT
private slots:
    void iconEmbedsMenuOpensAndConnectReachesTheController()
    {
        if (trayHostMode() != u"1")
            QSKIP("needs an X11 tray host: run through tray_displays.sh");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 20'000);
        RealTray t;
        t.autoResult = t.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        t.startSync();
        DesktopShell shell(t.container, t.wm);
        shell.start();

        QtTrayService* tray = t.service();
        QVERIFY(tray->isAvailable());
        QVERIFY(tray->icon() && tray->icon()->isVisible());
        QVERIFY(!tray->icon()->icon().isNull());
        QCOMPARE(tray->toolTip(), QStringLiteral("QEL"));
        QWidget* iconWindow = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((iconWindow = trayIconWindow()) != nullptr, 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(embeddedInTrayHost(iconWindow), 10'000);

        // A press on the icon opens the menu.
        QTest::mouseClick(iconWindow, Qt::LeftButton, {}, iconWindow->rect().center());
        QMenu* menu = tray->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction* connect = t.action("toggle");
        QVERIFY(connect);
        QCOMPARE(connect->text(), QStringLiteral("Connect"));
        QVERIFY(connect->isEnabled());

        // A click on "Connect" runs the connect controller.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(connect).center());
        for (int i = 0; i < 1000 && !t.controller()->state().isConnected(); ++i)
            t.pass(10);
        QCOMPARE(t.engine->toggles, 1);
        QVERIFY(t.controller()->state().isConnected());
        t.pass(150);
        QCOMPARE(t.action("toggle")->text(), QStringLiteral("Connected: VIP United States 7"));
        QVERIFY(t.action("toggle")->isChecked());
        QCOMPARE(tray->toolTip(), QStringLiteral("QEL\n0B/s↑  0B/s↓"));

        // With a tray host, closing hides the window into the tray; "Open QEL" brings it back.
        t.window.close();
        QTRY_VERIFY(!t.window.isVisible());
        QCOMPARE(t.exits, QList<int>{});
        t.action("open")->trigger();
        QTRY_VERIFY(t.window.isVisible());

        // Shut down, the icon is gone from the host.
        t.tc()->shutdown();
        QVERIFY(!tray->icon());
        QTRY_VERIFY(trayIconWindow() == nullptr);
    }

    void closeWithoutTrayHostLeavesTheWindowReachable()
    {
        if (trayHostMode() != u"0")
            QSKIP("needs a display without a tray host: run through tray_displays.sh");
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        RealTray t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        t.startSync();
        DesktopShell shell(t.container, t.wm);
        shell.start();
        QVERIFY(!t.service()->isAvailable());

        // "minimizeToTray" is stored, yet with no tray to come back from the
        // program quits as it would for "quitApp"; the window is never hidden.
        t.window.close();
        for (int i = 0; i < 2000 && t.exits.isEmpty(); ++i)
            t.pass(10);
        QCOMPARE(t.exits, QList<int>{0});
        QCOMPARE(t.host.invoked, QStringList{"terminateNow"});
        QVERIFY(t.window.isVisible());
        QVERIFY(t.tc()->isShutDown());
    }
};

QTEST_MAIN(TrayRealTest)
#include "tst_tray_real.moc"
