// The shell's views in a real window: the router's view with placeholders,
// the not-found page and its way home, pages reading their own arguments,
// the side rail by window width and path, and the still splash with its
// progress.

#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "feature/splash/splash_providers.h"
#include "feature/splash/splash_view_model.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Both the page and the rail follow the one navigation state, so a single router call in a test
// moves them together.
const QByteArray kShell = R"(
import QtQuick
import Qel.Router
import Qel.App
QelAdaptiveShell {
    path: Navigation.path
    RouterView { objectName: "routerView"; anchors.fill: parent }
}
)";

// The tests that use this call it right after making the harness, before the router is read or a
// page loads, so both get the overridden objects.
void signedIn(UiHarness& ui, bool in = true)
{
    // The flag is captured by value because the router asks for it long after this function has
    // returned; it stays the same for the whole test.
    ui.container().overrideWith(appRouterProvider, [in](Ref&) { return new AppRouter([in] { return in; }); });
    // The count is handed over as already loaded, with zero unread, so whatever shows it gets a
    // settled value instead of a loading one.
    ui.container().overrideWith(bulletinUnreadCountProvider, [](Ref&) {
        auto* unread = new UnreadCountHolder();
        unread->setState(AsyncValue<qint64>::data(0));
        return unread;
    });
}

// A missing object gives an empty text, so a comparison with the expected words fails cleanly
// instead of crashing on null.
QString textOf(UiHarness& ui, const char* name)
{
    QObject* o = ui.findObject(QString::fromLatin1(name));
    return o ? o->property("text").toString() : QString();
}

}  // namespace

// Each test, and each row of the rail table, builds its own harness, so no route, override or
// window size carries over to the next.
class TstViews : public QObject {
    Q_OBJECT

private slots:
    // A screen not built yet shows its title; an unknown place says so and
    // its button leads home, replacing the stack.
    void placeholdersAndNotFound()
    {
        UiHarness ui;
        signedIn(ui);
        QVERIFY(ui.loadQml(kShell));
        AppRouter* router = ui.container().read(appRouterProvider);
        QTRY_VERIFY(ui.find(QStringLiteral("route_home")));

        router->push(QStringLiteral("/settings"));
        QTRY_VERIFY(ui.find(QStringLiteral("route_settings")));
        // The header is looked up inside the settings page, not by name in the whole window, so
        // another page's header cannot answer for it.
        QTRY_COMPARE(ui.find(QStringLiteral("route_settings"))->findChild<QObject*>(QStringLiteral("pageHeader"))->property("title").toString(),
                     QStringLiteral("Settings"));

        router->push(QStringLiteral("/no/such/screen"));
        QTRY_VERIFY(ui.find(QStringLiteral("notFoundTitle")));
        QCOMPARE(textOf(ui, "notFoundTitle"), QStringLiteral("Page not found"));
        QVERIFY(ui.click(QStringLiteral("backHomeButton")));
        QTRY_COMPARE(router->path(), QStringLiteral("/"));
        // The path alone would also fit home pushed on top of the other pages; a depth of 1 shows
        // that they are gone.
        QCOMPARE(router->depth(), 1);
        QTRY_VERIFY(!ui.find(QStringLiteral("notFoundTitle")));
        QTRY_VERIFY(ui.find(QStringLiteral("route_home")));
    }

    // A page finds its own entry above it, also deep inside.
    void pagesReadTheirArguments()
    {
        UiHarness ui;
        signedIn(ui);
        AppRouter* router = ui.container().read(appRouterProvider);
        router->push(QStringLiteral("/vip?group=200"));
        // The route was pushed before this load, so Navigation.current is already the /vip entry
        // when the item binds to it.
        QQuickItem* page = ui.loadQml(R"(
import QtQuick
import Qel.Router
Item {
    property RouteEntry routeEntry: Navigation.current
    Item {
        Item {
            objectName: "deep"
            property var group: Route.args.group
            property string path: Route.path
        }
    }
}
)");
        QVERIFY(page);
        QObject* deep = ui.findObject(QStringLiteral("deep"));
        // toInt() accepts the argument as a number or as text, so this pins its value, not its
        // type.
        QCOMPARE(deep->property("group").toInt(), 200);
        // The query went into the arguments and is no part of the path.
        QCOMPARE(deep->property("path").toString(), QStringLiteral("/vip"));
    }

    // 599 and 600 are the two sides of the first width limit. The sign-in row is wider than the
    // one that gets labels, so there the rail is missing because of the path, not for lack of
    // room.
    void rail_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("railWidth");
        QTest::addColumn<bool>("labels");
        QTest::newRow("compact: none") << 599 << "/history" << 0 << false;
        QTest::newRow("medium: icons") << 600 << "/history" << 72 << false;
        QTest::newRow("expanded: labels") << 840 << "/history" << 240 << true;
        QTest::newRow("sign-in: none") << 1000 << "/auth" << 0 << false;
    }

    void rail()
    {
        QFETCH(int, width);
        QFETCH(QString, location);
        QFETCH(int, railWidth);
        QFETCH(bool, labels);
        UiHarness ui(QSize(width, 740));
        // Signed in every screen opens; sign-in itself is for the signed out.
        const bool toSignIn = location == QLatin1String("/auth");
        signedIn(ui, !toSignIn);
        AppRouter* router = ui.container().read(appRouterProvider);
        QVERIFY(ui.loadQml(kShell));
        router->go(location);
        ui.settle();
        QQuickItem* rail = ui.find(QStringLiteral("navRail"));
        // A rail that was not created and one that is hidden both count as none, which a row
        // writes as width 0.
        QCOMPARE(rail != nullptr && rail->isVisible(), railWidth > 0);
        if (!rail)
            return;
        QCOMPARE(int(rail->width()), railWidth);
        QQuickItem* history = ui.find(QStringLiteral("rail_history"));
        QVERIFY(history->property("selected").toBool());
        // Home's path "/" is also the beginning of "/history", so this fails if the rail picks its
        // selection by a plain prefix.
        QVERIFY(!ui.find(QStringLiteral("rail_home"))->property("selected").toBool());
        QCOMPARE(ui.find(QStringLiteral("railCollapse"))->isVisible(), labels);

        QVERIFY(ui.click(QStringLiteral("rail_settings")));
        QCOMPARE(router->path(), QStringLiteral("/settings"));
        // A rail entry replaces the stack instead of pushing onto it, so switching between entries
        // does not pile up pages.
        QCOMPARE(router->depth(), 1);
        if (labels) {
            QVERIFY(ui.click(QStringLiteral("railCollapse")));
            QVERIFY(!rail->property("extended").toBool());
            // The click clears the extended flag, yet the rail item itself still measures 240 at
            // this point.
            QCOMPARE(int(rail->width()), 240);
        }
    }

    // With motion reduced the rocket stands still, the progress shows, and
    // its bar keeps to its ends.
    void stillSplashProgress()
    {
        UiHarness ui;
        ui.container().read(splashProgressProvider)->set(QStringLiteral("Loading preferences..."));
        // 1.7 lies beyond a full bar, so the fill has to stop at exactly the bar's width, as
        // compared below.
        ui.container().read(splashProgressValueProvider)->set(1.7);
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Splash/SplashScreenWithProgress.qml")));
        auto* splash = qobject_cast<SplashViewModel*>(ui.findObject(QStringLiteral("splashModel")));
        // The mode is decided once the splash's assets have reported, which may be after the load
        // returned, so it is polled.
        QTRY_VERIFY(splash->timeline().mode() == SplashTimeline::Mode::reduced);
        ui.settle();
        QVERIFY(ui.find(QStringLiteral("splashStillRocket"))->isVisible());
        QCOMPARE(ui.find(QStringLiteral("splashProgress"))->opacity(), 1.0);
        QCOMPARE(textOf(ui, "splashProgressText"), QStringLiteral("Loading preferences..."));
        QQuickItem* bar = ui.find(QStringLiteral("splashProgressBar"));
        QQuickItem* fill = ui.find(QStringLiteral("splashProgressFill"));
        QCOMPARE(fill->width(), bar->width());
        // The other end, changed while the splash is showing: a value below zero empties the bar
        // and must not give a negative width.
        ui.container().read(splashProgressValueProvider)->set(-0.5);
        QTRY_COMPARE(fill->width(), 0.0);

        // The start-up is done: nothing to play out, the splash reports its end.
        ui.container().read(splashLaunchProvider)->launch();
        // With motion reduced, launch() ends the splash within the call, so the finish is checked
        // without waiting.
        QVERIFY(ui.container().read(splashLaunchProvider)->isFinished());
    }
};

QTEST_MAIN(TstViews)
#include "tst_views.moc"
