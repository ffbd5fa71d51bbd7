// Width classes and the layout values that follow from them.

#include "core/ui/responsive.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qel;

// Checks which width class a window falls into and the layout answers drawn from it: whether the
// rail shows, whether two panes fit, and how wide the rail and the master pane are. The tables pin
// the values just below and exactly on the borders at 600 and 840. QTest runs a slot once per row
// of the table slot that shares its name plus _data.
class TestResponsive : public QObject {
    Q_OBJECT

private slots:
    void windowClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("twoPane");
        QTest::addColumn<int>("railWidth");
        QTest::newRow("minimum window") << 400.0 << "QelWindowClass.compact" << false << false << 72;
        QTest::newRow("599.9") << 599.9 << "QelWindowClass.compact" << false << false << 72;
        QTest::newRow("600") << 600.0 << "QelWindowClass.medium" << true << false << 72;
        QTest::newRow("839.9") << 839.9 << "QelWindowClass.medium" << true << false << 72;
        QTest::newRow("840") << 840.0 << "QelWindowClass.expanded" << true << true << 240;
        QTest::newRow("full screen") << 2560.0 << "QelWindowClass.expanded" << true << true << 240;
        QTest::newRow("zero") << 0.0 << "QelWindowClass.compact" << false << false << 72;
        // A NaN compares false with every number, so no "less than" test catches it; the class
        // expected is the widest, whereas zero is compact.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "QelWindowClass.expanded"
                                      << true << true << 240;
    }
    void windowClasses()
    {
        QFETCH(double, width);
        QFETCH(QString, windowClass);
        QFETCH(bool, rail);
        QFETCH(bool, twoPane);
        QFETCH(int, railWidth);
        const QelWindowClass c = qelWindowClassOf(width);
        QCOMPARE(printedName(c), windowClass);
        QCOMPARE(hasRoomForRail(c), rail);
        QCOMPARE(hasRoomForTwoPane(c), twoPane);
        // The fetched local railWidth hides the function of that name, hence the qel:: prefix.
        QCOMPARE(qel::railWidth(c), railWidth);
    }

    void railByPath_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("rail");
        QTest::newRow("home, medium") << 700.0 << "/" << true;
        QTest::newRow("home, compact") << 500.0 << "/" << false;
        QTest::newRow("sign-in") << 1000.0 << "/auth" << false;
        QTest::newRow("below sign-in") << 1000.0 << "/auth/register" << false;
        // Here auth is a later segment of the path, not its start, so the rail stays.
        QTest::newRow("binding a guest") << 1000.0 << "/bind/auth" << true;
    }
    void railByPath()
    {
        QFETCH(double, width);
        QFETCH(QString, path);
        QFETCH(bool, rail);
        QCOMPARE(showsRail(qelWindowClassOf(width), path), rail);
    }

    void masterPaneKeepsItsRange()
    {
        QCOMPARE(masterPaneWidth(320), 320.0);
        // Widths outside the range move to its nearer end: 500 comes down to 400, and 200 below
        // goes up to 320.
        QCOMPARE(masterPaneWidth(500), 400.0);
        QCOMPARE(masterPaneWidth(200), 320.0);
    }
};

QTEST_MAIN(TestResponsive)
#include "tst_responsive.moc"
