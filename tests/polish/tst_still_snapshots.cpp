// Still pictures of the window instead of live effects: the old look held
// over the new one while the theme turns, and the page behind a dialog
// blurred from one picture taken as it opens.

#include "core/ui/theme.h"
#include "core/ui/window_snapshot.h"
#include "support/screen_harness.h"

#include <QPainter>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The page colour, and for the dialog a left half red and a right half
// black: a blur mixes them at the seam.
const QByteArray kPage = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property alias dialog: dialog
    property bool halves: false
    Rectangle { anchors.fill: parent; color: host.halves ? "red" : Theme.background }
    Rectangle { x: parent.width / 2; width: parent.width / 2; height: parent.height; color: "black" }
    QelThemeFade { anchors.fill: parent; z: 10 }
    QelDialog { id: dialog; title: "Update"; primaryLabel: "Later"; maxWidth: 200 }
}
)";

QRgb pixel(QQuickItem* item, QPoint at)
{
    QImage image(item->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    static_cast<QQuickPaintedItem*>(item)->paint(&painter);
    return image.pixel(at);
}

}  // namespace

class TestStillSnapshots : public QObject {
    Q_OBJECT

private slots:
    void themeTurnFadesTheOldLookOut_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("with motion") << false;
        QTest::newRow("motion reduced") << true;
    }
    // The picture holds the light page while the window is already dark
    // underneath; once faded it is let go. With motion reduced there is none.
    void themeTurnFadesTheOldLookOut()
    {
        QFETCH(bool, reduceMotion);
        UiHarness ui;
        setThemeMode(ui.container(), ThemeMode::light);
        QVERIFY(ui.loadQml(kPage));
        ui.container().read(reduceMotionProvider)->set(reduceMotion);
        auto* fade = qobject_cast<WindowSnapshot*>(ui.find(QStringLiteral("themeFade")));
        QVERIFY(fade);
        const QColor light = ui.container().read(themeProvider)->background();
        QVERIFY(!fade->ready());

        setThemeMode(ui.container(), ThemeMode::dark);
        QVERIFY(ui.container().read(themeProvider)->isDark());
        if (reduceMotion) {
            QVERIFY(!fade->ready());
            QVERIFY(!fade->isVisible());
            return;
        }
        QVERIFY(fade->ready());
        QVERIFY(fade->isVisible());
        QCOMPARE(QColor(pixel(fade, QPoint(10, 10))), light);
        QTRY_VERIFY(!fade->ready());
        QVERIFY(!fade->isVisible());

        // Setting the palette it already has takes no picture.
        setThemeMode(ui.container(), ThemeMode::dark);
        QVERIFY(!fade->ready());
    }

    // Opening a dialog blurs the page once: the seam between the halves is
    // mixed and the far sides keep their colours; neither the dialog's card
    // nor its dim is in the picture. Closing it lets the picture go.
    void dialogBlursThePageBehindIt()
    {
        UiHarness ui(QSize(400, 400));
        QVERIFY(ui.loadQml(kPage));
        ui.root()->setProperty("halves", true);
        QObject* dialog = ui.root()->property("dialog").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        ui.settle();
        auto* backdrop = qobject_cast<WindowSnapshot*>(ui.find(QStringLiteral("dialogBackdrop")));
        QVERIFY(backdrop);
        QVERIFY(backdrop->ready());
        const QColor left(pixel(backdrop, QPoint(20, 200)));
        const QColor underCard(pixel(backdrop, QPoint(130, 200)));
        const QColor seam(pixel(backdrop, QPoint(200, 200)));
        const QColor right(pixel(backdrop, QPoint(380, 200)));
        QVERIFY2(left.red() > 245 && left.green() < 10, qPrintable(left.name()));
        QVERIFY2(underCard.red() > 245 && underCard.green() < 10 && underCard.blue() < 10, qPrintable(underCard.name()));
        QVERIFY2(right.red() < 10, qPrintable(right.name()));
        QVERIFY2(seam.red() > 40 && seam.red() < 215, qPrintable(seam.name()));

        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QTRY_VERIFY(!backdrop->ready());
    }
};

QTEST_MAIN(TestStillSnapshots)
#include "tst_still_snapshots.moc"
