// Shadows drawn from one small fade picture per kind of shadow, stretched
// around each box: the window shows the fade the patch describes, corners,
// overlapping fades and a hollow middle included, and patches of one kind
// share one texture.

#include "core/ui/shadow_patch.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// A black shadow on white: the window's darkness at a point is its alpha.
const QByteArray kShadow = R"(
import QtQuick
import Qel.Ui
Rectangle {
    color: "white"
    property alias patch: patch
    ShadowPatch { id: patch; objectName: "patch"; x: 120; y: 120; color: "black" }
}
)";

// Three patches of one kind in different sizes, and one in another colour.
const QByteArray kFour = R"(
import QtQuick
import Qel.Ui
Item {
    Repeater {
        model: 4
        ShadowPatch {
            x: 20 + index * 90; y: 40; width: 60 + index * 5; height: 120
            glowRadius: 10; cornerRadius: 28
            color: index === 3 ? "#40ff0000" : "#40000000"
        }
    }
}
)";

}  // namespace

class TestShadowPatch : public QObject {
    Q_OBJECT

private slots:
    void windowShowsTheFade_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("glow");
        QTest::addColumn<qreal>("corner");
        QTest::addColumn<qreal>("hollow");
        // A panel: the fades meet a flat middle.
        QTest::newRow("panel") << QSizeF(160, 100) << 9.0 << 27.0 << 0.0;
        // A small round button: the fades from either side overlap and the
        // middle never reaches full strength.
        QTest::newRow("button") << QSizeF(32, 32) << 9.0 << 33.0 << 0.0;
        // No softening at all: full strength right at the edge.
        QTest::newRow("sharp") << QSizeF(100, 60) << 6.0 << 0.0 << 0.0;
        // Under an opaque box the middle is left undrawn.
        QTest::newRow("hollow") << QSizeF(160, 100) << 10.0 << 28.0 << 18.0;
    }

    void windowShowsTheFade()
    {
        QFETCH(QSizeF, size);
        QFETCH(qreal, glow);
        QFETCH(qreal, corner);
        QFETCH(qreal, hollow);
        UiHarness ui(QSize(400, 400));
        QVERIFY(ui.loadQml(kShadow));
        auto* patch = qobject_cast<ShadowPatch*>(ui.find(QStringLiteral("patch")));
        QVERIFY(patch);
        patch->setSize(size);
        patch->setGlowRadius(glow);
        patch->setCornerRadius(corner);
        patch->setHollow(hollow);
        ui.settle();
        const QImage shot = ui.grab();
        const qreal e = patch->reach();
        const QRectF covered(hollow, hollow, size.width() - 2 * hollow, size.height() - 2 * hollow);
        QString wrong;
        qreal strongest = 0;
        // A grid over the whole reach, and one step past it.
        for (qreal y = -e - 2; y <= size.height() + e + 2; y += 3) {
            for (qreal x = -e - 2; x <= size.width() + e + 2; x += 3) {
                const qreal cx = x + 0.5, cy = y + 0.5;
                const qreal seen = 1 - QColor(shot.pixel(int(120 + x), int(120 + y))).redF();
                const qreal expected = hollow > 0 && covered.contains(cx, cy) ? 0 : patch->alphaAt(cx, cy);
                strongest = std::max(strongest, expected);
                if (std::abs(seen - expected) > 0.05)
                    wrong += QStringLiteral("(%1, %2): %3, %4 expected; ").arg(x).arg(y).arg(seen, 0, 'f', 2).arg(expected, 0, 'f', 2);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.left(600)));
        QVERIFY(strongest > 0.3);
        // The fades are what the corner and glow make them: gone at the
        // reach, full inside a box wider than its softening.
        QCOMPARE(patch->alphaAt(-e, size.height() / 2), 0.0);
        if (size.width() > 2 * corner + 2 * glow && size.height() > 2 * corner + 2 * glow)
            QCOMPARE(patch->alphaAt(size.width() / 2, size.height() / 2), 1.0);
    }

    // Patches of one fade and colour share one texture, whatever their
    // sizes; another colour makes one more.
    void onePicturePerKindOfShadow()
    {
        UiHarness ui(QSize(400, 400));
        const int before = ShadowPatch::texturesMade();
        QVERIFY(ui.loadQml(kFour));
        ui.settle();
        ui.grab();
        QCOMPARE(ShadowPatch::texturesMade() - before, 2);
        ui.grab();
        QCOMPARE(ShadowPatch::texturesMade() - before, 2);
    }
};

QTEST_MAIN(TestShadowPatch)
#include "tst_shadow_patch.moc"
