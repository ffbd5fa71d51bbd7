// The float ball's picture kind and its resting places: which addresses are
// vector animations, its size, where it starts, docks and tucks.

#include "feature/home/float_ball_rules.h"

#include <QtTest>

using namespace qel;

// Checks two independent groups of rules: whether an address names a vector animation, and where
// the ball may rest. Positions are the ball's top left corner, so the right and bottom limits are
// the area less the ball's own size. FloatBallGeometry takes both sizes once, and its start, dock
// and clamp results all follow from them.
class TestFloatBallRules : public QObject {
    Q_OBJECT
private slots:
    void animationAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("animation");
        QTest::newRow("json") << "https://cdn.test/ball.json" << true;
        QTest::newRow("capitals and query") << "https://cdn.test/ball.JSON?v=3" << true;
        QTest::newRow("fragment") << "https://cdn.test/ball.Json#frame" << true;
        QTest::newRow("blanks around") << "  https://cdn.test/ball.json  " << true;
        QTest::newRow("json in the query only") << "https://cdn.test/ball.png?f=a.json" << false;
        QTest::newRow("json before another ending") << "https://cdn.test/ball.json.png" << false;
        QTest::newRow("no dot") << "https://cdn.test/balljson" << false;
        QTest::newRow("png") << "https://cdn.test/ball.png" << false;
        QTest::newRow("empty") << "" << false;
        // Not an address: judged by the text before the first "?" or "#".
        QTest::newRow("unparsable, json") << "http://[bad/ball.json?x" << true;
        // Cutting at the question mark leaves a text ending in .png, so the .json after it does
        // not count.
        QTest::newRow("unparsable, json after ?") << "http://[bad/ball.png?.json" << false;
    }
    void animationAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, animation);
        QCOMPARE(isAnimationUrl(url), animation);
    }

    void size_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("missing") << 0.0 << 0.0 << QSizeF(64, 64);
        QTest::newRow("negative") << -10.0 << -1.0 << QSizeF(64, 64);
        // Each side falls back to 64 by itself, so a given width survives a missing height.
        QTest::newRow("width given") << 100.0 << 0.0 << QSizeF(100, 64);
    }
    void size()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSizeF, size);
        QCOMPARE(floatBallSize(width, height), size);
    }

    void placesInAnArea()
    {
        const FloatBallGeometry g(QSizeF(800, 600), QSizeF(64, 64));
        // 800 - 64 - 16 is 720. The lowest allowed top edge is 600 - 64 - 80 = 456, and the start
        // lies 40 above it.
        QCOMPARE(g.initialPosition(), QPointF(720, 416));
        // Tucked, 60% of the ball is outside: 0.6 × 64 is 38.4, so 25.6 px stay visible, and 800 -
        // 25.6 is 774.4.
        QCOMPARE(g.edgeOffset(DockSide::right, 416, true), QPointF(774.4, 416));
        QCOMPARE(g.edgeOffset(DockSide::left, 416, false), QPointF(16, 416));
        QCOMPARE(g.edgeOffset(DockSide::left, 416, true), QPointF(-38.4, 416));
        // Held 80 px clear of the top and bottom.
        QCOMPARE(g.clampVisible(QPointF(-30, 10)), QPointF(0, 80));
        // Sideways the clamp keeps no margin: 800 - 64 is 736.
        QCOMPARE(g.clampVisible(QPointF(900, 590)), QPointF(736, 456));
        QCOMPARE(g.edgeOffset(DockSide::right, 1000, false), QPointF(720, 456));
        // The centre decides the side; the exact middle is right.
        QCOMPARE(g.nearestSide(QPointF(399 - 32, 200)), DockSide::left);
        QCOMPARE(g.nearestSide(QPointF(400 - 32, 200)), DockSide::right);
    }

    void aShortAreaCollapsesTheVerticalRange()
    {
        // The lower limit would be 200 - 64 - 80 = 56, above the upper limit of 80. The range is
        // then empty and the upper limit wins.
        const FloatBallGeometry g(QSizeF(800, 200), QSizeF(64, 64));
        QCOMPARE(g.initialPosition().y(), 80.0);
        QCOMPARE(g.clampVisible(QPointF(10, 150)).y(), 80.0);
        // Limits in the wrong order return the first one; std::clamp would be undefined here.
        QCOMPARE(clampToRange(5, 10, 2), 10.0);
    }
};

QTEST_GUILESS_MAIN(TestFloatBallRules)
#include "tst_float_ball_rules.moc"
