// The splash: its drawing maths at chosen moments, and its timeline on the
// test clock (intro, loop passes, the launch noticed at the end of a pass or
// right after the intro, the outro, the still splash without the animation
// or with motion reduced), and its hand-shake with the start-up.

#include "core/ui/theme.h"
#include "feature/splash/splash_moment.h"
#include "feature/splash/splash_providers.h"
#include "feature/splash/splash_timeline.h"
#include "feature/splash/splash_view_model.h"

#include <QtTest>
#include <cmath>

using namespace qel;

namespace {

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

SplashMoment at(double time, double loopAt = kNever, double launchAt = kNever)
{
    return SplashMoment{time, 0, loopAt, launchAt};
}

}  // namespace

class TstSplash : public QObject {
    Q_OBJECT

private slots:
    void rings()
    {
        // The first rings of the intro, at their full peak.
        auto r = at(0.45).rings();
        QVERIFY(r[0] && r[1]);
        QVERIFY(near(r[0]->radius, 125));
        QVERIFY(near(r[0]->opacity, 0.275));
        QVERIFY(near(r[1]->radius, (0.7 + 1.1 * (0.2 / 0.9)) * 100));
        // During the loop the first ring repeats every 1.2 s, fainter.
        r = at(0.6 + 0.3 + 1.2 + 0.45, 0.6).rings();
        QVERIFY(r[0]);
        QVERIFY(near(r[0]->opacity, 0.11));
        QVERIFY(!r[1]);  // the second ring ran once
        // Not started: nothing.
        SplashMoment idle;
        QVERIFY(!idle.rings()[0] && !idle.rings()[1]);
    }

    void launchTrailAndStreaks()
    {
        const SplashMoment m = at(3.5, 0.6, 3.0);
        QVERIFY(near(m.launchProgress(), 0.5));
        const auto trail = m.trail(400, 740);
        QVERIFY(trail);
        QVERIFY(near(trail->second, 0.75 * 0.9 * std::sin(M_PI * 0.7)));
        QVERIFY(near(trail->first.top(), 370 + 38 - 184 * std::pow(0.5, 2.2)));
        QVERIFY(near(trail->first.height(), 40 + 130));
        int streaks = 0;
        for (const auto& s : m.streaks(400, 740))
            if (s) {
                ++streaks;
                QVERIFY(near(s->opacity, 0.55 * 0.5));
            }
        QCOMPARE(streaks, 9);
        // No streaks in the launch's first tenth of a second; nothing after it.
        QVERIFY(!at(3.05, 0.6, 3.0).streaks(400, 740)[0]);
        QVERIFY(!at(4.0, 0.6, 3.0).trail(400, 740));
        QVERIFY(!at(2.9, 0.6, 3.0).trail(400, 740));
    }

    void branding()
    {
        QVERIFY(near(at(0.25).markScale(), 1.06));
        QVERIFY(near(at(0.8).markScale(), 1));
        QVERIFY(!at(0.05).sheen());
        QVERIFY(near(*at(0.275).sheen(), 0.5));
        QVERIFY(near(*at(0.55).glowSweep(), 0.5));  // the opening sweep
        QVERIFY(!at(1.0).glowSweep());
        QVERIFY(near(*at(0.6 + 0.6 + 0.4, 0.6).glowSweep(), (160 * 0.5 - 30) / 100));  // a loop sweep
        QVERIFY(near(at(0.35 + 0.225).highlight(0), 1));
        QCOMPARE(at(0).highlight(2), 0.0);
        // Leaving: the mark first, the tag line 0.14 s later.
        QCOMPARE(at(3.2, 0.6, 3.0).leave(0), 0.0);
        QCOMPARE(at(3.52, 0.6, 3.0).leave(0), 1.0);
        QVERIFY(at(3.52, 0.6, 3.0).leave(2) > 0 && at(3.52, 0.6, 3.0).leave(2) < 1);
        QCOMPARE(at(1.0).leave(0), 0.0);
    }

    void spans()
    {
        QCOMPARE(SplashTimeline::span(0, SplashTimeline::kIntroEnd), 600);
        QCOMPARE(SplashTimeline::span(SplashTimeline::kIntroEnd, SplashTimeline::kLoopEnd), 1200);
        QCOMPARE(SplashTimeline::span(SplashTimeline::kLoopEnd, 1), 1000);
    }

    // launchAt: ms after the intro began (-1: never); the phases that follow.
    void timeline_data()
    {
        QTest::addColumn<qint64>("launchAfterMs");
        QTest::addColumn<int>("passes");
        QTest::addColumn<qint64>("finishedAfterMs");
        QTest::newRow("launch during the intro: no loop pass") << qint64(300) << 0 << qint64(600 + 1000);
        QTest::newRow("launch during a pass: the pass ends first") << qint64(600 + 500) << 1 << qint64(600 + 1200 + 1000);
        QTest::newRow("a long start-up loops on") << qint64(600 + 3 * 1200 + 10) << 4 << qint64(600 + 4 * 1200 + 1000);
    }

    void timeline()
    {
        QFETCH(qint64, launchAfterMs);
        QFETCH(int, passes);
        QFETCH(qint64, finishedAfterMs);
        ScopedFakeClock clock;
        SplashTimeline t;
        t.prepared(true);
        QCOMPARE(t.phase(), SplashTimeline::Phase::waiting);
        clock->advance(SplashTimeline::kStartDelayMs);
        QCOMPARE(t.phase(), SplashTimeline::Phase::intro);
        bool pillShown = false;
        QObject::connect(&t, &SplashTimeline::frame, &t, [&] { pillShown = pillShown || t.looping(); });

        clock->advance(300);
        // The clock is read on each frame tick: at most one tick behind.
        QVERIFY(t.time() > 0.3 - SplashTimeline::kTickMs / 1000.0 && t.time() <= 0.3);
        QVERIFY(near(t.rocket(), SplashTimeline::kIntroEnd * t.time() / 0.6));
        qint64 elapsed = 300;
        for (; elapsed < finishedAfterMs + 100; elapsed += 10) {
            if (elapsed == launchAfterMs || (elapsed < launchAfterMs && elapsed + 10 > launchAfterMs))
                t.launch();
            if (t.finished())
                break;
            clock->advance(10);
        }
        QVERIFY(t.finished());
        QCOMPARE(elapsed, finishedAfterMs);
        QCOMPARE(t.loopPasses(), passes);
        QVERIFY(pillShown);  // the pill starts to fade in even when the outro follows at once
        QVERIFY(!t.looping());
        QVERIFY(near(t.rocket(), 1));
        QCOMPARE(clock->pendingTimers(), 0);  // nothing repaints once it finished
    }

    // A busy main thread wakes the splash late at each phase end; the phases
    // keep to the splash's own clock, so the lateness does not add up.
    void lateWakeUps()
    {
        ScopedFakeClock clock;
        SplashTimeline t;
        t.prepared(true);
        // The clock moves in 55 ms steps: every timer fires up to 55 ms late.
        qint64 elapsed = 0;
        while (!t.finished() && elapsed < 10'000) {
            if (elapsed >= SplashTimeline::kStartDelayMs + 600 + 500)
                t.launch();
            elapsed += 55;
            clock->setNow(clock->nowMs() + 55);
            clock->advance(0);
        }
        QVERIFY(t.finished());
        QCOMPARE(t.loopPasses(), 1);
        // Due 350 + 600 + 1200 + 1000 ms after the assets were ready: the first step after it.
        QCOMPARE(elapsed, qint64(3190));
        QVERIFY(near(t.rocket(), 1));
    }

    void loopPositions()
    {
        ScopedFakeClock clock;
        SplashTimeline t;
        t.prepared(true);
        clock->advance(SplashTimeline::kStartDelayMs + 600 + 600);
        QCOMPARE(t.phase(), SplashTimeline::Phase::loop);
        QVERIFY(t.looping());
        QVERIFY(near(t.rocket(), (18.0 + 18.0) / 84));
        const SplashMoment m = t.moment();
        QVERIFY(near(m.startAt, 0));
        QVERIFY(near(m.loopAt, 0.6));
        QVERIFY(std::isinf(m.launchAt));
    }

    void stillSplash_data()
    {
        QTest::addColumn<bool>("animation");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("progressShown");
        QTest::newRow("no animation") << false << false << false;
        QTest::newRow("motion reduced") << true << true << true;
    }

    // Without the animation, or with motion reduced, nothing moves and the
    // launch ends the splash at once.
    void stillSplash()
    {
        QFETCH(bool, animation);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, progressShown);
        ScopedFakeClock clock;
        SplashTimeline t;
        t.prepared(animation, reduceMotion);
        QCOMPARE(t.looping(), progressShown);
        QCOMPARE(t.animation(), animation);
        QCOMPARE(clock->pendingTimers(), 0);
        QVERIFY(!t.finished());
        t.launch();
        QVERIFY(t.finished());
        // A launch that came before the assets were decided ends it as soon as they are.
        SplashTimeline early;
        early.launch();
        early.prepared(animation, reduceMotion);
        QVERIFY(early.finished());
    }

    // The start-up waits for the splash's finish: assets that never report
    // leave it still after 1.5 s, and a splash that goes away finishes too.
    void handShake()
    {
        ScopedFakeClock clock;
        ProviderContainer container;
        SplashLaunch* launch = container.read(splashLaunchProvider);
        {
            SplashViewModel splash;
            splash.attach(container);
            clock->advance(SplashViewModel::kPrepareLimitMs);
            QCOMPARE(splash.timeline().mode(), SplashTimeline::Mode::still);
            launch->launch();
            QVERIFY(splash.launched());
            QVERIFY(launch->isFinished());
        }
        ProviderContainer other;
        SplashLaunch* second = other.read(splashLaunchProvider);
        {
            SplashViewModel splash;
            splash.attach(other);
        }
        QVERIFY(second->isFinished());
    }
};

QTEST_MAIN(TstSplash)
#include "tst_splash.moc"
