// The home page in a real window: the orb and the floating bar act through
// the page, a hidden bar takes no click, the scrolled list stays under the
// header and the bar blurs what lies behind it, the drawer's entries lead to their
// screens, a refused line raises its dialog whose answer leads on, the
// notice dialog opens its link through the link opener, a still page
// draws no frame (a moving orb does, unless motion is reduced), and the
// figures ticking over the page's cached picture show on their tiles.

#include "core/connect/connect_notifier.h"
#include "core/connect/line_permission.h"
#include "core/ui/theme.h"
#include "feature/app/app_notifier.h"
#include "home/screen_fixture.h"

#include <QtTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace qel;
using namespace qel::test;

namespace {

// The web engine must be readied before the application object exists.
const bool webEngineReady = [] {
    QtWebEngineQuick::initialize();
    return true;
}();

const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Home/HomePage.qml");

QString textOf(UiHarness& ui, const char* name, const char* prop = "text")
{
    QObject* o = ui.findObject(QString::fromLatin1(name));
    return o ? o->property(prop).toString() : QStringLiteral("<missing>");
}

// Frames the window draws while events run for a moment.
int framesWhileIdle(UiHarness& ui)
{
    ui.settle();
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(ui.window(), &QQuickWindow::frameSwapped, ui.window(), [&frames] { ++frames; });
    QTest::qWait(400);
    QObject::disconnect(counting);
    return frames;
}

}  // namespace

class TestPage : public QObject {
    Q_OBJECT
private slots:
    void orbAndBarActThroughThePage()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        QVERIFY(ui.load(kPage));
        QCOMPARE(textOf(ui, "statusPill"), QStringLiteral("Not Protected"));
        fx.engine->set(ConnectionStatus::connected());
        QTRY_COMPARE(textOf(ui, "statusPill"), QStringLiteral("Protected"));
        // The hidden bar cannot be clicked.
        QVERIFY(!ui.find("floatingConnectBar")->isVisible());
        QVERIFY(!ui.click("barConnectButton"));
        ui.takeWarnings();

        // A click on the orb stops the tunnel (the controller's pause first).
        QVERIFY(ui.click("connectButton"));
        QTRY_COMPARE(textOf(ui, "statusPill"), QStringLiteral("Connecting"));
        ui.clock().advance(1000);
        QTRY_COMPARE(fx.engine->aborts, 1);
        fx.engine->set(ConnectionStatus::disconnected());
        QTRY_COMPARE(textOf(ui, "statusPill"), QStringLiteral("Not Protected"));

        // Scrolled far enough, the bar rises and its button toggles too.
        auto* list = qobject_cast<QQuickItem*>(ui.findObject("homeList"));
        ui.resize(QSize(400, 500));
        list->setProperty("contentY", 421);
        QTRY_VERIFY(ui.container().read(appNotifierProvider)->showFloatingButton());
        QTRY_VERIFY(ui.find("floatingConnectBar")->isVisible());
        fx.engine->set(ConnectionStatus::connected());
        QVERIFY(ui.click("barConnectButton"));
        QTRY_COMPARE(ui.container().read(connectNotifierProvider)->state(), ConnectionStatus::disconnecting());
    }

    // Scrolled, the content passes under the header, not over it, and the
    // bar blurs the part of the page that lies behind it.
    void scrolledPageKeepsItsHeaderAndBlursBehindTheBar()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        ui.resize(QSize(400, 600));
        QVERIFY(ui.load(kPage));
        fx.engine->set(ConnectionStatus::connected());
        QTRY_COMPARE(textOf(ui, "statusPill"), QStringLiteral("Protected"));
        ui.settle();
        const QRect header(0, 0, 400, 56);
        const QImage before = ui.grab().copy(header);

        auto* list = qobject_cast<QQuickItem*>(ui.findObject("homeList"));
        list->setProperty("contentY", 440);
        QTRY_VERIFY(ui.find("floatingConnectBar")->isVisible());
        ui.settle();
        QCOMPARE(ui.grab().copy(header), before);

        QQuickItem* bar = ui.find("floatingConnectBar");
        const QRectF behind = ui.findObject("barBackdrop")->property("sourceRect").toRectF();
        QCOMPARE(behind, bar->mapRectToItem(list, QRectF(0, 0, bar->width(), bar->height())));
        QVERIFY(behind.top() > list->height() / 2);
    }

    void drawerLeadsToItsScreens()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        QVERIFY(ui.load(kPage));
        QVERIFY(ui.click("menuButton"));
        QTRY_VERIFY(ui.find("drawer_history") && ui.find("drawer_history")->isVisible());
        QCOMPARE(textOf(ui, "drawerAccountName"), QStringLiteral("Guest User"));
        QVERIFY(ui.click("drawer_history"));
        QTRY_COMPARE(ui.container().read(appRouterProvider)->location(), QStringLiteral("/history"));
    }

    void refusedLineDialogLeadsToMembership()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        QVERIFY(ui.load(kPage));
        ui.container().read(linePermissionPromptProvider)->set(40042);
        QTRY_VERIFY(ui.find("linePermissionAccept") && ui.find("linePermissionAccept")->isVisible());
        QCOMPARE(textOf(ui, "linePermissionTitle"), QStringLiteral("Get a membership to unlock"));
        QVERIFY(ui.click("linePermissionAccept"));
        QTRY_COMPARE(ui.container().read(appRouterProvider)->location(), QStringLiteral("/vip?group=100"));
        QTRY_VERIFY(!ui.findObject("linePermissionCard"));
    }

    void noticeLinkGoesThroughTheOpener()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        fx.notice = HomeNotice{5, QStringLiteral("Spring sale"), QStringLiteral("<p>Half price <a href=\"https://promo.test/a\">here</a></p>"),
                               QStringLiteral("https://promo.test/sale"), std::nullopt, std::nullopt};
        QVERIFY(ui.load(kPage));
        // The start prompts show the pending notice once the update check is over.
        QTRY_VERIFY_WITH_TIMEOUT(ui.find("dialogPrimary") && ui.find("dialogPrimary")->isVisible(), 15000);
        QCOMPARE(textOf(ui, "dialogTitle"), QStringLiteral("Spring sale"));
        QCOMPARE(textOf(ui, "dialogPrimary", "label"), QStringLiteral("View details"));
        QVERIFY(ui.click("dialogPrimary"));
        QTRY_COMPARE(fx.opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://promo.test/sale"))});
    }

    void stillPageDrawsNothing()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        ui.container().read(reduceMotionProvider)->set(false);
        QVERIFY(ui.load(kPage));
        // Once the first frames are drawn (later on a loaded machine) the page stays still.
        QTRY_COMPARE_WITH_TIMEOUT(framesWhileIdle(ui), 0, 15000);

        // While switching the orb moves, frame after frame...
        fx.engine->set(ConnectionStatus::connecting());
        QTRY_VERIFY(framesWhileIdle(ui) > 3);
        // ...and stands still again when motion is reduced.
        ui.container().read(reduceMotionProvider)->set(true);
        QTRY_COMPARE_WITH_TIMEOUT(framesWhileIdle(ui), 0, 15000);
    }

    // While the orb moves the page is one cached picture, and the figures
    // that tick once a second draw above it: each new value shows on its
    // tile, and the value stays on its tile as the list scrolls.
    void tickingFigureDrawsOnItsTileOverThePagePicture()
    {
        UiHarness ui;
        ScreenFixture fx(ui);
        ui.setTheme(ThemeMode::light);
        ui.container().read(reduceMotionProvider)->set(false);
        QVERIFY(ui.load(kPage));
        fx.engine->set(ConnectionStatus::connected());
        ui.clock().advance(1000);
        QTRY_COMPARE(textOf(ui, "timeTile", "value"), QStringLiteral("00:01"));
        QVERIFY(ui.find("connectionCard")->property("orbMoving").toBool());
        QQuickItem* tile = ui.find("timeTile");
        // The tile's lower part inside its rounded corners: the figure on
        // the tile's plain surface (the label above it is in the picture,
        // whose text may fall on other subpixels once scrolled).
        const auto inside = [&] {
            return tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height())).toAlignedRect().adjusted(14, 28, -14, -8);
        };
        ui.settle();
        const QRect first = inside();
        const QImage one = ui.grab().copy(first);

        ui.clock().advance(1000);
        QTRY_COMPARE(textOf(ui, "timeTile", "value"), QStringLiteral("00:02"));
        ui.settle();
        const QImage two = ui.grab().copy(first);
        QVERIFY(two != one);

        auto* list = qobject_cast<QQuickItem*>(ui.findObject("homeList"));
        list->setProperty("contentY", 24);
        ui.settle();
        QCOMPARE(inside(), first.translated(0, -24));
        QCOMPARE(ui.grab().copy(inside()), two);
    }
};

QTEST_MAIN(TestPage)
#include "tst_page.moc"
