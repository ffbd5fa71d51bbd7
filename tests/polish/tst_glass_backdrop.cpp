// Glass panels show the page behind them blurred, from one still picture of
// the page's background: it follows the panel as a list scrolls, is taken
// again when the page changes size or the palette turns, and costs nothing
// per frame.

#include "core/ui/backdrop_picture.h"
#include "core/ui/glass_backdrop.h"
#include "core/ui/theme.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Red up to x = 200 and black beyond, behind a see-through glass panel
// in a list that scrolls sideways: the blur mixes the halves at the seam.
const QByteArray kHalves = R"(
import QtQuick
import Qel.Ui
Item {
    id: host
    property alias list: list
    BackdropPicture { objectName: "picture"; source: halves; blurRadius: 54 }
    Item {
        id: halves
        anchors.fill: parent
        Rectangle { width: 200; height: parent.height; color: "red" }
        Rectangle { x: 200; width: parent.width - 200; height: parent.height; color: "black" }
    }
    Flickable {
        id: list
        anchors.fill: parent
        contentWidth: 2000
        QelGlass {
            x: 100; y: 100; width: 300; height: 120
            color: "transparent"; borderColor: "transparent"
        }
    }
}
)";

// A glass panel on the page background, one outside any, and a page
// background without glass.
const QByteArray kPage = R"(
import QtQuick
import Qel.Ui
Item {
    QelBackground {
        objectName: "withGlass"
        width: parent.width; height: parent.height - 100
        QelGlass { objectName: "onPage"; x: 20; y: 40; width: 200; height: 80 }
    }
    QelGlass { objectName: "offPage"; x: 20; y: parent.height - 90; width: 200; height: 80 }
    QelBackground { objectName: "bare"; x: 240; y: parent.height - 90; width: 150; height: 80 }
}
)";

GlassBackdrop* backdropOf(UiHarness& ui, const QString& glass)
{
    QQuickItem* item = glass.isEmpty() ? ui.root() : ui.find(glass);
    return item ? item->findChild<GlassBackdrop*>(QStringLiteral("glassBackdrop")) : nullptr;
}

}  // namespace

class TestGlassBackdrop : public QObject {
    Q_OBJECT

private slots:
    // The panel shows the page blurred where it lies over it: red far left,
    // black far right, mixed at the seam (x = 200) wherever the panel has
    // scrolled to. Frames and scrolling take no new picture and make no
    // new texture; a new window size takes one picture more.
    void glassShowsTheBlurredPageBehindIt()
    {
        UiHarness ui(QSize(400, 400));
        QVERIFY(ui.loadQml(kHalves));
        auto* picture = ui.root()->findChild<BackdropPicture*>(QStringLiteral("picture"));
        GlassBackdrop* backdrop = backdropOf(ui, QString());
        QVERIFY(picture && backdrop);
        QVERIFY(ui.waitFor([&] { return backdrop->showing(); }));
        // What the window shows across row 160 at each x: red, mixed or black.
        auto looks = [&](std::initializer_list<std::pair<int, char>> points) {
            const QImage shot = ui.grab();
            QString wrong;
            for (const auto& [x, look] : points) {
                const QColor c(shot.pixel(x, 160));
                const char seen = c.red() > 200 && c.green() < 40 ? 'r' : c.red() < 40 ? 'b' : c.red() > 60 && c.red() < 200 ? 'm' : '?';
                if (seen != look)
                    wrong += QStringLiteral("x %1: %2 (%3 expected) ").arg(x).arg(c.name()).arg(QLatin1Char(look));
            }
            return wrong;
        };
        // Frames drawn now take no picture and make no texture.
        auto framesAreFree = [&](int pictures) {
            for (int frame = 0; frame < 5; ++frame)
                ui.grab();
            return picture->captures() == pictures && backdrop->uploads() == pictures;
        };

        QString wrong = looks({{110, 'r'}, {200, 'm'}, {290, 'b'}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Sixty pixels along: the seam is still where the page has it.
        ui.root()->property("list").value<QObject*>()->setProperty("contentX", 60);
        wrong = looks({{50, 'r'}, {200, 'm'}, {235, 'b'}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(framesAreFree(1));

        // Wider: a new picture, not the old one stretched (which would put
        // the seam at 300).
        ui.resize(QSize(600, 400));
        QVERIFY(ui.waitFor([&] { return picture->captures() == 2; }));
        wrong = looks({{200, 'm'}, {300, 'b'}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(framesAreFree(2));
    }

    // On the page background the glass shows it blurred, renewed once when
    // the palette turns; outside any page background it keeps its plain
    // look, and a page background without glass takes no picture. A hidden
    // page takes its picture once it shows.
    void pageBackgroundIsPicturedForItsGlass()
    {
        UiHarness ui(QSize(400, 400));
        QVERIFY(ui.loadQml(kPage));
        GlassBackdrop* onPage = backdropOf(ui, QStringLiteral("onPage"));
        GlassBackdrop* offPage = backdropOf(ui, QStringLiteral("offPage"));
        QVERIFY(onPage && offPage);
        QVERIFY(ui.waitFor([&] { return onPage->showing(); }));
        auto* picture = ui.find(QStringLiteral("withGlass"))->findChild<BackdropPicture*>();
        auto* bare = ui.find(QStringLiteral("bare"))->findChild<BackdropPicture*>();
        QVERIFY(picture && bare);
        ui.settle();
        QCOMPARE(picture->captures(), 1);
        QVERIFY(!offPage->showing());
        QCOMPARE(offPage->uploads(), 0);

        setThemeMode(ui.container(), ThemeMode::dark);
        QVERIFY(ui.waitFor([&] { return picture->captures() == 2; }));
        for (int frame = 0; frame < 5; ++frame)
            ui.grab();
        QCOMPARE(picture->captures(), 2);
        QCOMPARE(onPage->uploads(), 2);
        QCOMPARE(bare->captures(), 0);

        // Turned while hidden: pictured when it shows again, not before.
        QQuickItem* page = ui.find(QStringLiteral("withGlass"));
        page->setVisible(false);
        setThemeMode(ui.container(), ThemeMode::light);
        ui.grab();
        QCOMPARE(picture->captures(), 2);
        page->setVisible(true);
        QVERIFY(ui.waitFor([&] { return picture->captures() == 3; }));
    }
};

QTEST_MAIN(TestGlassBackdrop)
#include "tst_glass_backdrop.moc"
