// Looping animations run only while their window is on screen: each one,
// shown in a real window with motion on, moves; with its window hidden (as
// when closed into the tray) or minimised, every looping animation under it
// is off the clock and its animated value stands still while a reference
// window in the same process goes on drawing frames; shown again, it moves
// again. Frames and ticks are counted, never timed. The splash's own clock
// stops making frames while the splash is hidden, and still hands over.

#include "core/ui/theme.h"
#include "feature/splash/splash_timeline.h"
#include "support/screen_harness.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace qel;
using namespace qel::test;

namespace {

// A second window that animates all along: its frames are the yardstick
// for "the clock went on and the hidden one did not move".
class Reference {
public:
    explicit Reference(QQmlEngine& engine)
    {
        QQmlComponent c(&engine);
        c.setData(R"(
import QtQuick
Window {
    width: 40; height: 40; visible: true
    property int frames: 0
    FrameAnimation { running: true; onTriggered: frames++ }
}
)",
                  QUrl());
        m_window.reset(qobject_cast<QQuickWindow*>(c.create()));
    }
    bool ready() { return m_window && QTest::qWaitForWindowExposed(m_window.get()); }
    int frames() const { return m_window->property("frames").toInt(); }
    // Waits until the reference has drawn this many more frames.
    bool waitFrames(int n)
    {
        const int until = frames() + n;
        return QTest::qWaitFor([&] { return frames() >= until; }, 20'000);
    }

private:
    std::unique_ptr<QQuickWindow> m_window;
};

bool isLoop(const QObject* o)
{
    const QByteArray cls = o->metaObject()->className();
    if (cls.contains("FrameAnimation"))
        return true;
    return (cls.contains("Animation") || cls.contains("Animator")) && o->property("loops").toInt() == -1;
}

// The looping animations under the root (and in its popups), and how many tick.
QList<QObject*> loops(QObject* root)
{
    QList<QObject*> out;
    for (QObject* o : root->findChildren<QObject*>())
        if (isLoop(o))
            out << o;
    return out;
}

int ticking(const QList<QObject*>& animations)
{
    int n = 0;
    for (QObject* a : animations)
        n += a->property("running").toBool() && !a->property("paused").toBool();
    return n;
}

}  // namespace

class TestMotion : public QObject {
    Q_OBJECT
private slots:
    void loopsStopWhileTheWindowIsAway_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QByteArray>("property");
        QTest::newRow("launch orb") << QByteArray(R"(
import QtQuick
import Qel.Home
QelRocketOrb { objectName: "probe"; phase: "orbit" }
)") << QByteArray("time");
        QTest::newRow("igniting orb") << QByteArray(R"(
import QtQuick
import Qel.Home
QelRocketOrb { objectName: "probe"; phase: "igniting" }
)") << QByteArray("time");
        QTest::newRow("sign-in orbit") << QByteArray(R"(
import QtQuick
import Qel.Auth
RocketOrbit { objectName: "probe"; width: 220; height: 220 }
)") << QByteArray("phase");
        QTest::newRow("progress line") << QByteArray(R"(
import QtQuick
import Qel.WebPage
Item {
    width: 300; height: 10
    QelProgressLine { width: 300; Component.onCompleted: children[0].objectName = "probe" }
}
)") << QByteArray("x");
        QTest::newRow("member sheen") << QByteArray(R"(
import QtQuick
import Qel.Ui
Item {
    objectName: "probe"
    width: 320; height: 200
    property real sheen: surface.sheen
    QelMemberSurface { id: surface; tier: 3; animate: true; Item { width: 320; height: 200 } }
}
)") << QByteArray("sheen");
        QTest::newRow("reward dialog") << QByteArray(R"(
import QtQuick
import Qel.Ui
Item {
    QelRewardDialog { objectName: "probe"; title: "x"; amount: "1"; actionLabel: "ok" }
}
)") << QByteArray("loop");
        QTest::newRow("line permission dialog") << QByteArray(R"(
import QtQuick
import Qel.Home
Item {
    LinePermissionDialog { objectName: "probe" }
}
)") << QByteArray("loop");
        QTest::newRow("spinner") << QByteArray(R"(
import QtQuick
import Qel.Ui
QelSpinner { objectName: "probe"; size: 24 }
)") << QByteArray();
        QTest::newRow("loading card") << QByteArray(R"(
import QtQuick
import Qel.Ui
QelLoadingCard { objectName: "probe"; message: "Loading" }
)") << QByteArray();
    }
    void loopsStopWhileTheWindowIsAway()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QByteArray, property);
        UiHarness ui;
        ui.container().read(reduceMotionProvider)->set(false);
        QVERIFY(ui.loadQml(qml));
        QObject* probe = ui.findObject(QStringLiteral("probe"));
        QVERIFY(probe);
        // A dialog shows once opened.
        if (probe->metaObject()->indexOfMethod("open()") >= 0) {
            QMetaObject::invokeMethod(probe, "open");
            QTRY_VERIFY(probe->property("opened").toBool());
        }
        // Popups hold their content under the window's overlay.
        QList<QObject*> animations = loops(ui.window()->contentItem());
        for (QObject* a : loops(ui.root()))
            if (!animations.contains(a))
                animations << a;
        QVERIFY(!animations.isEmpty());
        std::unique_ptr<QSignalSpy> moves;
        if (!property.isEmpty()) {
            const QMetaObject* mo = probe->metaObject();
            moves = std::make_unique<QSignalSpy>(probe, mo->property(mo->indexOfProperty(property)).notifySignal());
            QVERIFY(moves->isValid());
        }
        Reference reference(ui.engine());
        QVERIFY(reference.ready());
        QQuickWindow* window = ui.window();

        auto movesOnScreen = [&] {
            if (!QTest::qWaitFor([&] { return ticking(animations) > 0; }, 10'000)) {
                qWarning("on screen: none of %d looping animation(s) ticks", int(animations.size()));
                return false;
            }
            if (!moves)
                return true;
            moves->clear();
            if (QTest::qWaitFor([&] { return moves->count() >= 3; }, 20'000))
                return true;
            qWarning("on screen: %d looping animation(s) ticking, %s changed %d times", ticking(animations),
                     property.constData(), int(moves->count()));
            return false;
        };
        auto standsStill = [&](const char* how) {
            if (ticking(animations) != 0) {
                qWarning("%s: %d looping animation(s) still on the clock", how, ticking(animations));
                return false;
            }
            if (moves)
                moves->clear();
            if (!reference.waitFrames(12)) {
                qWarning("%s: the reference window drew no frames", how);
                return false;
            }
            if (moves && moves->count() != 0) {
                qWarning("%s: %s changed %d times", how, property.constData(), int(moves->count()));
                return false;
            }
            return true;
        };

        QVERIFY(movesOnScreen());

        // Hidden, as when closed into the tray: off within the same event.
        window->hide();
        QVERIFY(standsStill("hidden"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(movesOnScreen());

        window->showMinimized();
        QVERIFY(standsStill("minimised"));
        window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(movesOnScreen());

        // Motion reduced: still although shown.
        ui.container().read(reduceMotionProvider)->set(true);
        QVERIFY(standsStill("motion reduced"));
    }

    // The splash's frames come from its own clock: hidden, the clock makes
    // none (the phases keep their times, so the start-up's hand-over is
    // not held up); shown again, the next frame shows where time has got to.
    void splashFramesOnlyWhileShown()
    {
        ScopedFakeClock clock;
        SplashTimeline t;
        int frames = 0;
        QObject::connect(&t, &SplashTimeline::frame, &t, [&] { ++frames; });
        t.prepared(true);
        clock->advance(SplashTimeline::kStartDelayMs + 600 + 100);
        QCOMPARE(t.phase(), SplashTimeline::Phase::loop);

        frames = 0;
        clock->advance(20 * SplashTimeline::kTickMs);
        QCOMPARE(frames, 20);

        t.setShown(false);
        frames = 0;
        clock->advance(600);  // within the first loop pass: no phase change
        QCOMPARE(frames, 0);
        t.setShown(true);
        QCOMPARE(frames, 1);
        QVERIFY(qAbs(t.time() - (0.6 + 0.1 + 20 * 0.016 + 0.6)) < 1e-9);
        frames = 0;
        clock->advance(5 * SplashTimeline::kTickMs);
        QCOMPARE(frames, 5);

        // Launched while hidden: the outro and the finish still come on time.
        t.setShown(false);
        t.launch();
        clock->advance(1200 + 1000 + 100);
        QVERIFY(t.finished());
        QVERIFY(!t.looping());
    }

    // The splash screen tells its clock when its window goes away.
    void splashScreenFollowsItsWindow()
    {
        UiHarness ui;
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/Splash/SplashScreenWithProgress.qml")));
        QObject* model = ui.findObject(QStringLiteral("splashModel"));
        QVERIFY(model);
        QTRY_VERIFY(model->property("onScreen").toBool());
        ui.window()->hide();
        QVERIFY(!model->property("onScreen").toBool());
        ui.window()->show();
        QTRY_VERIFY(model->property("onScreen").toBool());
        ui.window()->showMinimized();
        QVERIFY(!model->property("onScreen").toBool());
        ui.window()->showNormal();
        QTRY_VERIFY(model->property("onScreen").toBool());
    }
};

QTEST_MAIN(TestMotion)
#include "tst_motion.moc"
