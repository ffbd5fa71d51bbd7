// The home page connected in a real window: the once-a-second figures
// (speeds, running time) reach its texts while the window is on screen;
// while it is hidden (closed into the tray) or minimised they wait, so the
// page's bindings and texts are not touched once per second for nobody,
// while a change of phase still gets through; back on screen the page
// shows the figures of that moment. Changes are counted, never timed.

#include "core/connect/connect_notifier.h"
#include "feature/home/home_connection_model.h"
#include "home/screen_fixture.h"

#include <QSignalSpy>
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

SingboxStats downloading(qint64 bytesPerSecond) { return SingboxStats{.downlink = bytesPerSecond}; }

}  // namespace

class TestHomeFigures : public QObject {
    Q_OBJECT
private slots:
    void figuresWaitWhileTheWindowIsAway_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("hidden") << false;
        QTest::newRow("minimised") << true;
    }
    void figuresWaitWhileTheWindowIsAway()
    {
        QFETCH(bool, minimise);
        UiHarness ui;
        ScreenFixture fx(ui);
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Home/HomePage.qml")));
        auto* model = ui.root()->findChild<HomeConnectionModel*>();
        QVERIFY(model);
        QObject* download = ui.findObject(QStringLiteral("downloadTile"));
        QObject* time = ui.findObject(QStringLiteral("timeTile"));
        QVERIFY(download && time);
        TrafficStatsNotifier* traffic = ui.container().read(trafficStatsNotifierProvider);

        fx.engine->set(ConnectionStatus::connected());
        QTRY_COMPARE(model->phase(), QStringLiteral("orbit"));
        fx.counters.add(downloading(2048));
        QTRY_COMPARE(download->property("value").toString(), QStringLiteral("2.0"));
        ui.clock().advance(1000);
        QTRY_COMPARE(time->property("value").toString(), QStringLiteral("00:01"));
        QVERIFY(model->onScreen());

        if (minimise)
            ui.window()->showMinimized();
        else
            ui.window()->hide();
        QTRY_VERIFY(!model->onScreen());
        QSignalSpy changes(model, &HomeConnectionModel::changed);
        for (int i = 1; i <= 5; ++i) {
            fx.counters.add(downloading(2048 * (i + 1)));
            ui.clock().advance(1000);
        }
        // The figures came and the page heard nothing of them.
        QTRY_COMPARE(traffic->state().downloadSpeed, 2048.0 * 6);
        QCOMPARE(traffic->state().durationSeconds, 6);
        ui.settle();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(download->property("value").toString(), QStringLiteral("2.0"));
        QCOMPARE(time->property("value").toString(), QStringLiteral("00:01"));

        // Back on screen: the figures of that moment, in one change.
        if (minimise)
            ui.window()->showNormal();
        else
            ui.window()->show();
        QTRY_VERIFY(model->onScreen());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(download->property("value").toString(), QStringLiteral("12.0"));
        QCOMPARE(time->property("value").toString(), QStringLiteral("00:06"));
        // ...and they follow every second again.
        fx.counters.add(downloading(1024));
        QTRY_COMPARE(download->property("value").toString(), QStringLiteral("1.0"));

        // A change of phase gets through while away.
        if (minimise)
            ui.window()->showMinimized();
        else
            ui.window()->hide();
        QTRY_VERIFY(!model->onScreen());
        fx.engine->set(ConnectionStatus::disconnected());
        QTRY_COMPARE(model->phase(), QStringLiteral("idle"));
    }
};

QTEST_MAIN(TestHomeFigures)
#include "tst_home.moc"
