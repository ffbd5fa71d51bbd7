// The kit's QML side in a real window: the toast host draws what Toast
// raises, Responsive follows the window's width, icons and flags resolve.

#include "core/ui/assets.h"
#include "core/ui/responsive.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "support/screen_harness.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

const QByteArray kToastPage = R"(
import QtQuick
import Qel.Ui
ToastHost {
    Rectangle {
        anchors.fill: parent
        color: Theme.background
        MouseArea {
            objectName: "raise"
            anchors.fill: parent
            onClicked: Toast.error("Raised from QML")
        }
    }
}
)";

QList<QQuickItem*> visibleNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == name && item->isVisible() && item->opacity() > 0)
            out << item;
        for (QQuickItem* c : item->childItems())
            walk(c);
    };
    walk(root);
    return out;
}

}  // namespace

class TestKitQml : public QObject {
    Q_OBJECT

private slots:
    void toastHostDrawsWhatToastRaises()
    {
        UiHarness ui(QSize(1000, 740));
        QQuickItem* root = ui.loadQml(kToastPage);
        QVERIFY(root);
        Toast* toast = ui.container().read(toastProvider);
        toast->info(QStringLiteral("Line switched"));
        toast->error(QString(QStringLiteral("A long message that does not fit on one line of the card ")).repeated(4));
        ui.settle();
        QList<QQuickItem*> cards = visibleNamed(ui.window()->contentItem(), QStringLiteral("toastCard"));
        QCOMPARE(cards.size(), 2);
        // Stacked top-down at the top centre, in the page header's row
        // (centred on its 64 pixels); the long one wraps inside 480.
        QVERIFY(cards[0]->mapToScene({0, 0}).y() < cards[1]->mapToScene({0, 0}).y());
        QCOMPARE(cards[1]->width(), 480.0);
        QVERIFY(cards[1]->height() > 52);
        QCOMPARE(cards[0]->mapToScene({cards[0]->width() / 2, 0}).x(), 500.0);
        QCOMPARE(cards[0]->mapToScene({0, 0}).y(), 6.0);

        // At 400 the short one stays between the header's buttons (72 from
        // either edge); the long one takes the width, 16 from the edges.
        ui.resize(QSize(400, 740));
        QCOMPARE(cards[1]->width(), 368.0);
        QVERIFY(cards[0]->mapToScene({0, 0}).x() >= 72.0);
        QVERIFY(cards[0]->mapToScene({cards[0]->width(), 0}).x() <= 328.0);

        toast->loading(QStringLiteral("Loading..."));
        ui.settle();
        QQuickItem* loading = ui.find(QStringLiteral("loadingCard"));
        QVERIFY(loading && loading->isVisible());
        QQuickItem* scrim = ui.find(QStringLiteral("loadingScrim"));
        QVERIFY(scrim && scrim->isVisible());
        QCOMPARE(ui.find(QStringLiteral("loadingMessage"))->property("text").toString(), QStringLiteral("Loading..."));
        QVERIFY(ui.click(QStringLiteral("raise")));  // the loading card and its scrim let input through
        QCOMPARE(visibleNamed(ui.window()->contentItem(), QStringLiteral("toastCard")).size(), 3);

        toast->hide();
        ui.settle();
        QVERIFY(!loading->isVisible());
        QVERIFY(!scrim->isVisible());
        QTRY_VERIFY(visibleNamed(ui.window()->contentItem(), QStringLiteral("toastCard")).isEmpty());

        ui.clock().advance(5000);
        toast->floating(QStringLiteral("Copied"));
        ui.settle();
        QQuickItem* floating = ui.find(QStringLiteral("floatingToast"));
        QVERIFY(floating->isVisible());
        QCOMPARE(floating->mapToScene({0, floating->height()}).y(), 740.0 - 24);
    }

    // A toast's time counts from the first frame that shows it: raised
    // while the window is hidden (in the tray), it waits, then stays its
    // whole time once the window is back; one no frame ever shows is
    // dropped after the limit.
    void toastTimeStartsWithTheFrameThatShowsIt()
    {
        UiHarness ui(QSize(400, 740));
        QVERIFY(ui.loadQml(kToastPage));
        ui.settle();
        Toast* toast = ui.container().read(toastProvider);
        auto onScreen = [&] { return !toast->active()->items().empty() && toast->active()->items().front().onScreen; };

        ui.window()->hide();
        toast->error(QStringLiteral("Wrong password"));
        ui.clock().advance(3000);
        QCOMPARE(toast->active()->rowCount(), 1);
        QVERIFY(!onScreen());

        ui.window()->show();
        QTRY_VERIFY(onScreen());
        ui.clock().advance(2999);
        QCOMPARE(toast->active()->rowCount(), 1);
        ui.clock().advance(1);
        QCOMPARE(toast->active()->rowCount(), 0);

        ui.window()->hide();
        toast->success(QStringLiteral("Copied"));
        ui.clock().advance(Toast::kUnseenLimitMs - 1);
        QCOMPARE(toast->active()->rowCount(), 1);
        ui.clock().advance(1);
        QCOMPARE(toast->active()->rowCount(), 0);
    }

    void responsiveFollowsTheWindow()
    {
        UiHarness ui(QSize(599, 740));
        QQuickItem* root = ui.loadQml(R"(
import QtQuick
import Qel.Ui
Item {
    property int windowClass: Responsive.windowClass
    property bool rail: Responsive.hasRoomForRail
    property bool twoPane: Responsive.hasRoomForTwoPane
    property int railWidth: Responsive.railWidth
    property bool compactEnum: Responsive.windowClass === Responsive.Compact
})");
        QVERIFY(root);
        QCOMPARE(root->property("windowClass").toInt(), int(Responsive::Compact));
        QVERIFY(root->property("compactEnum").toBool());
        QVERIFY(!root->property("rail").toBool());
        ui.resize(QSize(600, 740));
        QTRY_VERIFY(root->property("rail").toBool());
        QCOMPARE(root->property("windowClass").toInt(), int(Responsive::Medium));
        QCOMPARE(root->property("railWidth").toInt(), 72);
        ui.resize(QSize(840, 740));
        QTRY_VERIFY(root->property("twoPane").toBool());
        QCOMPARE(root->property("railWidth").toInt(), 240);
    }

    void headerFollowsTheBody_data()
    {
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<qreal>("backX");
        QTest::newRow("capped body") << 720 << (1000 - 720) / 2.0 + 20;
        QTest::newRow("panes across the window") << 1000 << 20.0;
    }
    // A page's header is as wide as its body, so on a wide window whose
    // panes span it the back button sits over the first pane's edge.
    void headerFollowsTheBody()
    {
        QFETCH(int, maxWidth);
        QFETCH(qreal, backX);
        UiHarness ui(QSize(1000, 600));
        QVERIFY(ui.loadQml(QByteArray(R"(
import QtQuick
import Qel.Ui
QelPageScaffold { anchors.fill: parent; title: "Bulletins"; maxWidth: %1 }
)").replace("%1", QByteArray::number(maxWidth))));
        QQuickItem* back = ui.find(QStringLiteral("headerBack"));
        QVERIFY(back);
        QCOMPARE(back->mapToScene(QPointF(0, 0)).x(), backX);
    }

    // The page background marks its content; a header passes the answer on
    // to its own subtree; nothing above means false.
    void heroMarkers()
    {
        UiHarness ui;
        QQuickItem* root = ui.loadQml(R"(
import QtQuick
import Qel.Ui
Item {
    property alias header: header
    property bool outside: QelHeroPage.inside || QelOnHero.value
    QelBackground {
        anchors.fill: parent
        Item {
            id: header
            objectName: "header"
            QelOnHero.value: QelHeroPage.inside
            Item {
                objectName: "button"
                property bool onHero: QelOnHero.value
            }
        }
        Item {
            objectName: "body"
            property bool onHero: QelOnHero.value
            property bool onPage: QelHeroPage.inside
        }
    }
    Item { id: elsewhere; objectName: "elsewhere" }
})");
        QVERIFY(root);
        QVERIFY(!root->property("outside").toBool());
        QQuickItem* button = ui.find(QStringLiteral("button"));
        QQuickItem* body = ui.find(QStringLiteral("body"));
        QVERIFY(button->property("onHero").toBool());
        QVERIFY(!body->property("onHero").toBool());
        QVERIFY(body->property("onPage").toBool());

        // Moved out of the background, the header's subtree follows at once.
        ui.find(QStringLiteral("header"))->setParentItem(ui.find(QStringLiteral("elsewhere")));
        QVERIFY(!button->property("onHero").toBool());

        QQuickItem* band = ui.find(QStringLiteral("heroBand"));
        QCOMPARE(band->height(), 300.0);
        QCOMPARE(band->width(), 400.0);
    }

    // Every toolkit name the table maps is one glyph of the bundled font, so
    // a misspelt ligature shows up here and not as letters on a screen.
    void iconNamesAreGlyphsOfTheFont()
    {
        UiHarness ui;  // loads the bundled font
        QFont font(Theme::iconFontFamily());
        font.setPixelSize(24);
        QVERIFY(QFontInfo(font).family() == Theme::iconFontFamily());
        QStringList names = Assets::knownIconNames();
        names << QStringLiteral("check_circle") << QStringLiteral("warning_amber") << QStringLiteral("error_outline");
        for (const QString& name : names) {
            QTextLayout layout(Assets::iconGlyph(name), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0;
            for (const QGlyphRun& run : layout.glyphRuns())
                glyphs += int(run.glyphIndexes().size());
            QVERIFY2(glyphs == 1, qPrintable(QStringLiteral("%1 -> %2 gives %3 glyphs")
                                                  .arg(name, Assets::iconGlyph(name))
                                                  .arg(glyphs)));
        }
    }

    void flags_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flag");
        QTest::newRow("lower case") << "us" << true;
        QTest::newRow("upper case") << "JP" << true;
        QTest::newRow("mixed case") << "De" << true;
        QTest::newRow("no such country") << "xx" << false;
        QTest::newRow("three letters") << "usa" << false;
        QTest::newRow("one letter") << "u" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("automatic") << "AUTO" << false;
        QTest::newRow("not letters") << "1/" << false;
    }
    // A known code loads a picture; anything else leaves it to the globe.
    void flags()
    {
        QFETCH(QString, code);
        QFETCH(bool, flag);
        const QUrl source = Assets::flagSource(code);
        QCOMPARE(!source.isEmpty(), flag);
        if (!flag)
            return;
        UiHarness ui;
        QQuickItem* image = ui.loadQml(
            "import QtQuick\nImage { sourceSize.width: 34; sourceSize.height: 34; source: \"" +
            source.toString().toUtf8() + "\" }");
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 1);  // Image.Ready
    }

    // A flag is one picture with the palette's disc and ring drawn in; a
    // turned palette draws it anew rather than showing the other one's.
    void flagRingFollowsThePalette()
    {
        UiHarness ui(QSize(60, 60));
        QVERIFY(ui.loadQml("import QtQuick\nimport Qel.Ui\n"
                           "Rectangle { color: \"#808080\"\n"
                           "  QelFlag { x: 10; y: 10; size: 34; isoCode: \"JP\" } }"));
        const auto sample = [&ui] {
            const QImage shot = ui.grab();
            const qreal dpr = shot.devicePixelRatio();
            // The middle of the disc (the flag's red sun) and its top rim.
            return std::pair{shot.pixelColor(QPoint(27 * dpr, 27 * dpr)), shot.pixelColor(QPoint(27 * dpr, 10 * dpr))};
        };
        const auto [lightMiddle, lightRim] = sample();
        ui.setTheme(ThemeMode::dark);
        const auto [darkMiddle, darkRim] = sample();
        QCOMPARE(darkMiddle, lightMiddle);
        QVERIFY2(lightMiddle.red() > 150 && lightMiddle.green() < 100, qPrintable(lightMiddle.name()));
        QVERIFY2(darkRim != lightRim, qPrintable(lightRim.name()));
    }
};

QTEST_MAIN(TestKitQml)
#include "tst_kit_qml.moc"
