// Badges and gradient rectangles drawn from one texture per look: the
// window shows the whole picture edge to edge whatever its size, and items
// of one look share one texture.

#include "core/ui/shared_picture.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// Six badges of two looks, three rectangles of one, three spinner arcs of
// one (turned differently) and two brand rockets of one.
const QByteArray kMany = R"(
import QtQuick
import Qel.Ui
Item {
    Repeater {
        model: 6
        TierBadge { x: 10 + index * 30; y: 10; width: 16; height: 16; tier: index % 2 ? 2 : 3 }
    }
    Repeater {
        model: 3
        GradientRect { x: 10 + index * 50; y: 60; width: 40; height: 30; radius: 8; gradient: Theme.accentGradient }
    }
    Repeater {
        model: 3
        SpinnerArc { x: 10 + index * 30; y: 110; width: 24; height: 24; color: "#6366f1"; rotation: index * 40 }
    }
    Repeater {
        model: 2
        BrandRocket { x: 120 + index * 30; y: 110; width: 15; height: 18.6 }
    }
}
)";

// A red square of the side on white.
QByteArray solidSquare(int side)
{
    return QStringLiteral(R"(
import QtQuick
import Qel.Ui
Rectangle {
    color: "white"
    GradientRect { x: 20; y: 20; width: %1; height: %1; color: "#ff0000" }
}
)").arg(side).toUtf8();
}

}  // namespace

class TestSharedPicture : public QObject {
    Q_OBJECT

private slots:
    void oneTexturePerLook()
    {
        UiHarness ui(QSize(300, 200));
        const int before = SharedPicture::texturesMade();
        QVERIFY(ui.loadQml(kMany));
        ui.grab();
        QCOMPARE(SharedPicture::texturesMade() - before, 5);
        ui.grab();
        QCOMPARE(SharedPicture::texturesMade() - before, 5);
    }

    void fillsItsItemEdgeToEdge_data()
    {
        QTest::addColumn<int>("side");
        // A side of a power of two gets a texture one pixel larger than the
        // picture; the extra pixel must never show.
        QTest::newRow("power of two") << 16;
        QTest::newRow("other") << 30;
        QTest::newRow("one") << 1;
    }
    void fillsItsItemEdgeToEdge()
    {
        QFETCH(int, side);
        UiHarness ui(QSize(100, 100));
        QVERIFY(ui.loadQml(solidSquare(side)));
        const QImage shot = ui.grab().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = shot.devicePixelRatio();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb at = shot.pixel(QPoint(int((20 + x + 0.5) * ratio), int((20 + y + 0.5) * ratio)));
                QVERIFY2(qRed(at) > 250 && qGreen(at) < 5 && qBlue(at) < 5,
                         qPrintable(QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(at, 6, 16)));
            }
        // Nothing beyond it.
        QCOMPARE(shot.pixel(QPoint(int((20 + side + 0.5) * ratio), int((20 + side / 2.0) * ratio))) & 0xffffff, 0xffffffu);
    }
};

QTEST_MAIN(TestSharedPicture)
#include "tst_shared_picture.moc"
