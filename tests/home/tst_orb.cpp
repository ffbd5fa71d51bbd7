// The launch orb's scene at fixed clock values: the rocket's place, the
// exhaust, the streaks, sparkles and ground per phase; and the painted
// layers repaint only when their inputs change.

#include "feature/home/rocket_painting.h"
#include "feature/home/rocket_scene.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace qel;
using namespace qel::rocket;

class TestOrb : public QObject {
    Q_OBJECT
private slots:
    void rocketOffset_data()
    {
        QTest::addColumn<RocketPhase>("phase");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("idle rests") << RocketPhase::idle << 4.2 << QPointF(0, 10);
        // The shake stays within one unit of (0, 4). The times fit steps of 0.12 s: 0.13 lies in
        // step 1, 0.25 in step 2 and 0.37 in step 3.
        QTest::newRow("igniting k=0") << RocketPhase::igniting << 0.05 << QPointF(0, 4);
        QTest::newRow("igniting k=1") << RocketPhase::igniting << 0.13 << QPointF(-1, 5);
        QTest::newRow("igniting k=2") << RocketPhase::igniting << 0.25 << QPointF(0, 4);
        QTest::newRow("igniting k=3") << RocketPhase::igniting << 0.37 << QPointF(1, 3);
        // The bob takes 3 s, so 0.75 and 2.25 are its quarter and three-quarter points. Y grows
        // downwards, which makes -6 the top.
        QTest::newRow("orbit top of bob") << RocketPhase::orbit << 0.75 << QPointF(0, -6);
        QTest::newRow("orbit bottom of bob") << RocketPhase::orbit << 2.25 << QPointF(0, 0);
    }
    void rocketOffset()
    {
        QFETCH(RocketPhase, phase);
        QFETCH(double, seconds);
        QFETCH(QPointF, offset);
        // The qualification is needed: inside the class the plain name finds this slot, which
        // hides the function under test.
        const QPointF got = qel::rocket::rocketOffset(phase, seconds);
        // An absolute tolerance is used because several expected coordinates are 0, where a
        // relative comparison such as qFuzzyCompare does not work.
        QVERIFY2(qAbs(got.x() - offset.x()) < 1e-9 && qAbs(got.y() - offset.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
    }

    void pulseAndRings()
    {
        QCOMPARE(pulse(RocketPhase::idle, 1.23), 0.0);
        // Igniting swells over 1.6 s, orbit over 3 s: a quarter period is the peak.
        QVERIFY(qFuzzyCompare(pulse(RocketPhase::igniting, 0.4), 1.0));
        QVERIFY(qFuzzyCompare(pulse(RocketPhase::orbit, 0.75), 1.0));
        // At time 0 the swell is midway, at 0.5; both sides are raised by one for the relative
        // comparison.
        QVERIFY(qFuzzyCompare(pulse(RocketPhase::orbit, 0) + 1, 1.5));
        QCOMPARE(ringColour(RocketPhase::orbit), QColor::fromRgba(0xFF23D6C8));
        QCOMPARE(ringColour(RocketPhase::igniting), QColor::fromRgba(0xFF6366F1));
    }

    void exhaust()
    {
        QCOMPARE(chevron(RocketPhase::idle, 3, 1).alpha, 0.35);
        QCOMPARE(chevron(RocketPhase::orbit, 3, 2).alpha, 0.9);
        QCOMPARE(chevron(RocketPhase::orbit, 3, 2).drift, 0.0);
        // Igniting: each flame on a 0.45 s cycle, staggered by 0.15 s.
        const Chevron half = chevron(RocketPhase::igniting, 0.225, 0);
        // For flame 0, 0.225 s is half of the 0.45 s cycle: fully opaque, with the drift at 1
        // after starting from -3.
        QVERIFY(qFuzzyCompare(half.alpha, 1.0));
        QVERIFY(qFuzzyCompare(half.drift, 1.0));
        // Flame 1 runs 0.15 s late, so at 0.15 s it is just at the start of its cycle.
        const Chevron start = chevron(RocketPhase::igniting, 0.15, 1);
        QVERIFY(qFuzzyCompare(start.alpha, 0.2));
        QVERIFY(qFuzzyCompare(start.drift, -3.0));
        // Before the stagger the cycle wraps, never negative.
        const Chevron wrapped = chevron(RocketPhase::igniting, 0.0, 2);
        // Flame 2 is at 0 - 2 × 0.15 = -0.3 s, which wraps to 0.15 s, a third of the way through
        // the cycle. Only the range is checked.
        QVERIFY(wrapped.alpha >= 0 && wrapped.alpha <= 1);
    }

    void skyPerPhase()
    {
        const QSizeF disc(155.76, 155.76);
        QVERIFY(streaks(RocketPhase::idle, 2, disc).isEmpty());
        QCOMPARE(streaks(RocketPhase::igniting, 2, disc).size(), 4);
        QCOMPARE(streaks(RocketPhase::orbit, 2, disc).size(), 4);
        // Idle sparkles hold steady at 0.6.
        for (const Sparkle& s : sparkles(RocketPhase::idle, 5, disc))
            QVERIFY(qFuzzyCompare(s.alpha, 0.25 + 0.6 * 0.6));
        // Idle sparkles keep their size whatever the time, while the next check needs the orbit
        // ones to change within 0.45 s.
        QCOMPARE(sparkles(RocketPhase::idle, 0, disc).first().radius, sparkles(RocketPhase::idle, 7, disc).first().radius);
        QVERIFY(sparkles(RocketPhase::orbit, 0, disc).first().radius != sparkles(RocketPhase::orbit, 0.45, disc).first().radius);
        QVERIFY(ground(RocketPhase::orbit, disc).isEmpty());
        const auto hills = ground(RocketPhase::igniting, disc);
        QCOMPARE(hills.size(), 2);
        // The hill's top is a fraction of the disc height, so it scales with the orb.
        QVERIFY(qFuzzyCompare(hills.first().top, 0.73 * disc.height()));
        QVERIFY(qFuzzyCompare(hills.first().fillAlpha, 0.048));
    }

    void streakFallsThroughTheDisc()
    {
        const QSizeF disc(100, 100);
        // At the start of its cycle a streak sits just above the disc.
        const Streak first = streaks(RocketPhase::igniting, 0, disc).first();
        QCOMPARE(first.top, -30.0);
        QCOMPARE(first.x, 18.0);
        const Streak later = streaks(RocketPhase::igniting, 0.25, disc).first();
        // Half way through its fall the streak is at 35: the path is 130 long, the disc's 100 plus
        // the 30 above it. Reaching half at 0.25 s means a cycle of 0.5 s.
        QVERIFY(qFuzzyCompare(later.top, 0.5 * 130 - 30));
    }

    void rocketLayerPaintsItsPhase()
    {
        RocketPainting rocket;
        // The size equals that of the image below, so the item's coordinates are also pixel
        // positions.
        rocket.setSize(QSizeF(60, 74));
        QSignalSpy time(&rocket, &RocketPainting::timeChanged);
        // The time is already 0, so setting it again must not signal a change.
        rocket.setTime(0);
        QCOMPARE(time.count(), 0);
        rocket.setTime(1.5);
        rocket.setPhaseName(QStringLiteral("orbit"));
        QCOMPARE(rocket.phase(), RocketPhase::orbit);
        // Only the step to 1.5 counts; changing the phase does not signal a time change.
        QCOMPARE(time.count(), 1);
        QImage image(60, 74, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        rocket.paint(&painter);
        // Painting is ended before the pixels are read.
        painter.end();
        // The body is white and the window green in orbit.
        QCOMPARE(image.pixelColor(24, 36).rgb(), QColor(Qt::white).rgb());
        // Only the dominance of green is checked, so the exact shade may change without failing
        // the test.
        const QColor window = image.pixelColor(30, 23);
        QVERIFY2(window.green() > window.red() && window.green() > window.blue(), qPrintable(window.name()));
    }
};

QTEST_MAIN(TestOrb)
#include "tst_orb.moc"
