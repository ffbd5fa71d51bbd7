// The rules behind the kit's components: the text button's inert colour,
// the pager's swipe maths, the code entry's accepted input, the send-code
// button, the step indicator, the tier table and emblem, the member
// surface, the festive drawings and the reward dialog's intro.

#include "core/ui/festive.h"
#include "core/ui/kit_rules.h"
#include "core/ui/member_surface.h"
#include "core/ui/tier.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace qel;

namespace {

QColor pixel(const QImage& image, qreal x, qreal y) { return image.pixelColor(int(x), int(y)); }

// The transparent fill has to come before painting, because a new QImage holds uninitialised
// memory. With it, a pixel the badge does not touch reads alpha 0, which tierTable checks at the
// bottom left corner.
QImage badgeImage(int tier, int size, bool onHero)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintTierBadge(&p, tier, size, onHero);
    return image;
}

}  // namespace

class TestRules : public QObject {
    Q_OBJECT

private slots:
    // 0.45 * 255 is 114.75, which rounds to alpha 115. The alpha is replaced, not multiplied: an
    // accent at 20 % (alpha 51) must also come out at 115, where a product would give about 23.
    void inertTextButtonKeepsItsColourAt45Percent()
    {
        const QColor accent = QelTone::light().accentText;
        QCOMPARE(kit::textButtonColor(accent, true), accent);
        const QColor inert = kit::textButtonColor(accent, false);
        QCOMPARE(inert.rgb(), accent.rgb());
        QCOMPARE(inert.alpha(), qRound(0.45 * 255));
        // A colour that is already translucent also reads at 45 %.
        QCOMPARE(kit::textButtonColor(withAlpha(accent, 0.2), false).alpha(), qRound(0.45 * 255));
    }

    // Leftward movement is negative and leads to the next page. Both thresholds are exclusive: a
    // distance of 48 or a speed of 300 does nothing, 48.5 or 301 turns the page. A step that would
    // leave 0..count-1 is dropped, not wrapped round.
    void pagerSwipe_data()
    {
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("target");  // -1: nothing happens
        QTest::newRow("slow 48 left stays") << 0.0 << -48.0 << 1 << 3 << -1;
        QTest::newRow("slow 48.5 left moves on") << 0.0 << -48.5 << 1 << 3 << 2;
        QTest::newRow("slow 48.5 right moves back") << 0.0 << 48.5 << 1 << 3 << 0;
        QTest::newRow("short fast flick left") << -301.0 << -5.0 << 1 << 3 << 2;
        QTest::newRow("short fast flick right") << 301.0 << 5.0 << 1 << 3 << 0;
        QTest::newRow("flick of exactly 300 stays") << -300.0 << -5.0 << 1 << 3 << -1;
        QTest::newRow("flick wins over a drag the other way") << -400.0 << 60.0 << 1 << 3 << 2;
        QTest::newRow("right at the first page") << 0.0 << 80.0 << 0 << 3 << -1;
        QTest::newRow("left at the last page") << -900.0 << -80.0 << 2 << 3 << -1;
        QTest::newRow("single page ignores left") << -900.0 << -80.0 << 0 << 1 << -1;
        QTest::newRow("single page ignores right") << 900.0 << 80.0 << 0 << 1 << -1;
        QTest::newRow("no pages") << -900.0 << -80.0 << 0 << 0 << -1;
    }
    void pagerSwipe()
    {
        QFETCH(qreal, velocity);
        QFETCH(qreal, distance);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, target);
        // The gesture is first reduced to a step, then the step is applied to the index and
        // checked against the page count. An empty result becomes -1, which cannot be mistaken for
        // a page because indexes start at 0.
        QCOMPARE(kit::pagerTarget(index, count, kit::pagerStep(velocity, distance)).value_or(-1), target);
    }

    // The direction is the sign of the move, so a jump from 0 to 2 still gives 1. The previous
    // direction passed in these two checks is the opposite of the expected one, so code that
    // merely handed it on would fail.
    void pagerDirectionFollowsTheIndex()
    {
        QCOMPARE(kit::pagerDirection(0, 2, -1), 1);
        QCOMPARE(kit::pagerDirection(2, 1, 1), -1);
        // A new page at the same index slides the way the last one did.
        QCOMPARE(kit::pagerDirection(1, 1, -1), -1);
        QCOMPARE(kit::pagerDirection(1, 1, 1), 1);
    }

    // The text is trimmed and then compared with the value already reported, so "123456 " after
    // "123456" reports nothing, while the blank inside "123 456" stays. Clearing the field is a
    // change of its own: it reports an empty string, and QVariant("") is valid where QVariant() is
    // not.
    void codeEntryReports_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("reported");  // invalid: nothing new
        QTest::newRow("typed digit") << "1" << "" << QVariant("1");
        QTest::newRow("pasted with blanks around") << "  123 456 \t" << "" << QVariant("123 456");
        QTest::newRow("blank after a reported code") << "123456 " << "123456" << QVariant();
        QTest::newRow("cleared") << "" << "123" << QVariant("");
        QTest::newRow("blank only") << "   " << "" << QVariant();
        QTest::newRow("letters and length pass") << "abc-DEF-123456789" << "" << QVariant("abc-DEF-123456789");
        QTest::newRow("full-width blanks trimmed") << QString::fromUtf8("\u3000\u0039\u0038\u3000") << "" << QVariant("98");
    }
    void codeEntryReports()
    {
        QFETCH(QString, entered);
        QFETCH(QString, value);
        QFETCH(QVariant, reported);
        const auto out = kit::codeToReport(entered, value);
        QCOMPARE(out.has_value(), reported.isValid());
        if (out)
            QCOMPARE(*out, reported.toString());
    }

    void sendCodeButton()
    {
        QCOMPARE(kit::sendCodeCountdownLabel(59), QStringLiteral("59s"));
        QCOMPARE(kit::sendCodeCountdownLabel(1), QStringLiteral("1s"));
        QVERIFY(kit::sendCodeEnabled(true, false, 0));
        QVERIFY(!kit::sendCodeEnabled(true, false, 1));
        QVERIFY(!kit::sendCodeEnabled(true, true, 0));
        QVERIFY(!kit::sendCodeEnabled(false, false, 0));
    }

    void stepStates()
    {
        using kit::StepState;
        QCOMPARE(kit::stepState(0, 0), StepState::active);
        QCOMPARE(kit::stepState(1, 0), StepState::pending);
        QCOMPARE(kit::stepState(0, 1), StepState::done);
        // Past the last step every step is done.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(kit::stepState(i, 3), StepState::done);
    }

    void authButtonStates()
    {
        QVERIFY(kit::authButtonTakesTaps(true, false));
        QVERIFY(!kit::authButtonTakesTaps(true, true));
        QVERIFY(!kit::authButtonTakesTaps(false, false));
        using kit::ButtonLook;
        // The third argument, the button's own request, decides first: with it the look is working
        // even when the first argument is false. Without it, a false first argument or a running
        // request makes the button unavailable, the one look that is dimmed.
        QCOMPARE(kit::buttonLook(true, false, false), ButtonLook::ready);
        QCOMPARE(kit::buttonLook(false, false, false), ButtonLook::unavailable);
        QCOMPARE(kit::buttonLook(true, true, false), ButtonLook::unavailable);  // another request runs
        QCOMPARE(kit::buttonLook(true, true, true), ButtonLook::working);
        QCOMPARE(kit::buttonLook(false, true, true), ButtonLook::working);  // its own request, not a dimmed button
        QCOMPARE(kit::buttonOpacity(ButtonLook::ready), 1.0);
        QCOMPARE(kit::buttonOpacity(ButtonLook::working), 1.0);
        QCOMPARE(kit::buttonOpacity(ButtonLook::unavailable), 0.5);
    }

    void tierOfLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("tier");
        QTest::newRow("-1") << -1 << 1;
        QTest::newRow("50") << 50 << 1;
        QTest::newRow("51") << 51 << 2;
        QTest::newRow("100") << 100 << 2;
        QTest::newRow("199") << 199 << 2;
        QTest::newRow("200") << 200 << 3;
        QTest::newRow("1000") << 1000 << 3;
    }
    void tierOfLevel()
    {
        QFETCH(int, level);
        QFETCH(int, tier);
        // The qel:: is needed: inside the class the plain name finds this slot, which takes no
        // arguments, and the call would not compile.
        QCOMPARE(qel::tierOfLevel(level), tier);
    }

    void tierTable_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<int>("shape");
        QTest::addColumn<quint32>("gradientFrom");
        QTest::addColumn<quint32>("gradientTo");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<quint32>("accentDark");
        QTest::addColumn<quint32>("accentLight");
        QTest::addColumn<quint32>("textDark");
        QTest::addColumn<quint32>("textLight");
        const quint32 amber = 0xFFFBBF24, orange = 0xFFF97316;
        QTest::newRow("0") << 0 << 1 << amber << orange << true << orange << orange << orange << 0xFFC2410Cu;
        QTest::newRow("1") << 1 << 1 << 0xFF23D6C8u << 0xFF18C37Eu << false << 0xFF23D6C8u << 0xFF059669u
                           << 0xFF23D6C8u << 0xFF047857u;
        QTest::newRow("2") << 2 << 2 << 0xFF6366F1u << 0xFF9333EAu << false << 0xFF818CF8u << 0xFF6366F1u
                           << 0xFF818CF8u << 0xFF4338CAu;
        QTest::newRow("3") << 3 << 3 << amber << orange << true << orange << orange << orange << 0xFFC2410Cu;
        QTest::newRow("4") << 4 << 3 << amber << orange << true << orange << orange << orange << 0xFFC2410Cu;
        QTest::newRow("5") << 5 << 3 << amber << orange << true << orange << orange << orange << 0xFFC2410Cu;
    }
    // Colours and emblem of each tier; numbers outside 1..3 read as tier 3,
    // while the emblem's shape keeps the number limited to 1..3.
    void tierTable()
    {
        QFETCH(int, tier);
        QFETCH(int, shape);
        QFETCH(quint32, gradientFrom);
        QFETCH(quint32, gradientTo);
        QFETCH(bool, horizontal);
        QFETCH(quint32, accentDark);
        QFETCH(quint32, accentLight);
        QFETCH(quint32, textDark);
        QFETCH(quint32, textLight);

        const QelGradient g = tierGradient(tier);
        QCOMPARE(g.stops.size(), 2);
        QCOMPARE(g.firstColor().rgba(), gradientFrom);
        QCOMPARE(g.lastColor().rgba(), gradientTo);
        // Gradient ends are fractions of the painted box: left to right at mid height, or corner
        // to corner. The lists stand in parentheses because the preprocessor would otherwise split
        // the macro's arguments at the commas inside the braces.
        if (horizontal)
            QCOMPARE((QList<qreal>{g.x1, g.y1, g.x2, g.y2}), (QList<qreal>{0, 0.5, 1, 0.5}));
        else
            QCOMPARE((QList<qreal>{g.x1, g.y1, g.x2, g.y2}), (QList<qreal>{0, 0, 1, 1}));
        QCOMPARE(tierAccent(tier, true).rgba(), accentDark);
        QCOMPARE(tierAccent(tier, false).rgba(), accentLight);
        QCOMPARE(tierAccentText(tier, true).rgba(), textDark);
        QCOMPARE(tierAccentText(tier, false).rgba(), textLight);

        // The gradient follows the tier's colours, while line strength and gem follow the limited
        // shape. Tier 0 thus gets white lines at 95 % and no gem, although its gradient is that of
        // tier 3.
        const TierBadgeStyle plain = tierBadgeStyle(tier, 40, false);
        QCOMPARE(plain.shape, shape);
        QCOMPARE(plain.gradient, g);
        QVERIFY(!plain.whiteBody);
        QVERIFY(plain.highlight);
        QCOMPARE(plain.lineColor, withAlpha(Qt::white, shape == 1 ? 0.95 : 0.60));
        QCOMPARE(plain.gem, shape == 3);
        if (plain.gem)
            QCOMPARE(plain.rayColor.rgba(), gradientFrom);

        // On colour: a white body, no highlight, black lines at 18 % and
        // white rays.
        const TierBadgeStyle hero = tierBadgeStyle(tier, 40, true);
        QCOMPARE(hero.shape, shape);
        QVERIFY(hero.whiteBody);
        QVERIFY(!hero.highlight);
        QCOMPARE(hero.lineColor, withAlpha(Qt::black, 0.18));
        if (hero.gem)
            QCOMPARE(hero.rayColor, QColor(Qt::white));

        // Drawn: the body's middle takes the gradient, or white on colour,
        // and the highlight lightens the body only off colour.
        const QPointF inBody = shape == 1 ? QPointF(70, 30) : QPointF(50, 78);
        const QImage off = badgeImage(tier, 100, false);
        const QImage on = badgeImage(tier, 100, true);
        QCOMPARE(pixel(on, inBody.x(), inBody.y()), QColor(Qt::white));
        QVERIFY(pixel(off, inBody.x(), inBody.y()) != QColor(Qt::white));
        QCOMPARE(pixel(off, 0, 99).alpha(), 0);
        // A point inside each shape's highlight is compared with one 14 px away, below it for
        // shape 1 and to the right for the others: (30, 28) against (30, 42), or (26, 57) against
        // (40, 57). Comparing lightness avoids fixing a blended colour that differs between tiers.
        const QPointF inHighlight = shape == 1 ? QPointF(30, 28) : shape == 2 ? QPointF(26, 57) : QPointF(20, 61);
        QVERIFY(pixel(off, inHighlight.x(), inHighlight.y()).lightness()
                > pixel(off, inHighlight.x() + (shape == 1 ? 0 : 14), inHighlight.y() + (shape == 1 ? 14 : 0)).lightness());
        QCOMPARE(pixel(on, inHighlight.x(), inHighlight.y()), QColor(Qt::white));
    }

    // The stored widths grow as the badge shrinks. Taken as hundredths of the side, tier 2 at 20
    // px has 4.5, or 0.9 px, where the 4.0 used at 40 px would give 0.8 px. A ray width of 0
    // belongs to the tiers without a gem.
    void tierLinesNeverThinnerThanAPixelFloor_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("lineWidth");
        QTest::addColumn<qreal>("rayWidth");
        QTest::newRow("tier 1 at 16 px") << 1 << 16.0 << 10.0 << 0.0;
        QTest::newRow("tier 1 at 76 px") << 1 << 76.0 << 9.0 << 0.0;
        QTest::newRow("tier 2 at 20 px") << 2 << 20.0 << 4.5 << 0.0;
        QTest::newRow("tier 2 at 40 px") << 2 << 40.0 << 4.0 << 0.0;
        QTest::newRow("tier 3 at 20 px") << 3 << 20.0 << 4.5 << 6.0;
        QTest::newRow("tier 3 at 76 px") << 3 << 76.0 << 4.0 << 4.5;
    }
    void tierLinesNeverThinnerThanAPixelFloor()
    {
        QFETCH(int, tier);
        QFETCH(qreal, size);
        QFETCH(qreal, lineWidth);
        QFETCH(qreal, rayWidth);
        const TierBadgeStyle s = tierBadgeStyle(tier, size, false);
        QCOMPARE(s.lineWidth, lineWidth);
        QCOMPARE(s.rayWidth, rayWidth);
    }

    void memberSurface()
    {
        // 200 high without a size: a 190 watermark overhanging 34.2 and 38.
        const Watermark wm = surfaceWatermark(200, std::nullopt);
        // The side is 95 % of the height, 0.95 * 200 = 190, and the overhangs are 18 % and 20 % of
        // that side. A size passed in replaces the computed side: height 100 would give 95, but 84
        // is kept.
        QCOMPARE(wm.side, 190.0);
        QCOMPARE(wm.overhangRight, 34.2);
        QCOMPARE(wm.overhangBottom, 38.0);
        QCOMPARE(surfaceWatermark(100, 84.0).side, 84.0);

        // The sheen shows only in the first 35 % of a cycle.
        QVERIFY(!surfaceSheenCentre(0, 300));
        // 0.175 is half of the visible 0.35, so the centre is halfway along a path from -0.4 to
        // 1.4 widths: -120 + 270 = 150, the middle of 300. Both ends of the visible part are
        // exclusive.
        QCOMPARE(*surfaceSheenCentre(0.175, 300), -0.4 * 300 + 1.8 * 300 * 0.5);
        QVERIFY(!surfaceSheenCentre(0.35, 300));
        QVERIFY(!surfaceSheenCentre(0.9, 300));
    }

    void starPoints()
    {
        const QPainterPath star = starPath(QPointF(0, 0), 10);
        QCOMPARE(star.elementCount(), 9);  // eight vertices and the closing one
        // Vertices start at the top and go round clockwise, tips and inner corners in turn. An
        // inner corner lies on the diagonal, so each coordinate is 2.8 * cos 45° = 1.98; that
        // rounding is why the comparison allows 0.01.
        const QList<QPointF> expected = {{0, -10}, {1.98, -1.98}, {10, 0}, {1.98, 1.98},
                                         {0, 10}, {-1.98, 1.98}, {-10, 0}, {-1.98, -1.98}};
        for (int k = 0; k < 8; ++k) {
            const QPointF v = star.elementAt(k);
            QVERIFY2(std::abs(v.x() - expected[k].x()) < 0.01 && std::abs(v.y() - expected[k].y()) < 0.01,
                     qPrintable(QStringLiteral("vertex %1").arg(k)));
        }
        // The inner corners lie 2.8 from the centre.
        QCOMPARE(std::round(std::hypot(star.elementAt(1).x, star.elementAt(1).y) * 100) / 100, 2.8);
    }

    void raysTurnByWholeSteps()
    {
        const auto image = [](qreal turn) {
            QImage i(120, 120, QImage::Format_ARGB32_Premultiplied);
            i.fill(Qt::black);
            QPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            drawRays(&p, QPointF(60, 60), 60, turn, 1.0);
            return i;
        };
        // A whole step must give the very same pixels, or a loop ending on it would jump when it
        // starts again. The half step catches a drawing that ignores the turn.
        QCOMPARE(image(1), image(0));
        QVERIFY(image(0.5) != image(0));
        // Rays and gaps alternate evenly: half of a ring is lit.
        const QImage i = image(0);
        int lit = 0;
        // One sample per degree on a ring of radius 40. The comparison adds 1 or 0, so an even
        // pattern gives 180 of 360; the allowance of 8 leaves room for samples that fall on
        // smoothed ray edges.
        for (int a = 0; a < 360; ++a) {
            const qreal r = qDegreesToRadians(a + 0.5);
            lit += pixel(i, 60 + 40 * std::cos(r), 60 + 40 * std::sin(r)).lightness() > 128;
        }
        QVERIFY2(std::abs(lit - 180) <= 8, qPrintable(QString::number(lit)));
    }

    void shineRestsOutOfSight()
    {
        // The sweep takes the first 40 % of the cycle, both ends excluded, and the rest is a
        // pause. The pause needs an empty result rather than 0.0, because a shift of 0 is the
        // middle of the sweep.
        QVERIFY(!shineShift(0));
        QCOMPARE(*shineShift(0.2), 0.0);  // halfway across at half the sweep
        QVERIFY(!shineShift(0.4));
        QVERIFY(!shineShift(0.7));
        QVERIFY(!shineShift(1.0));
    }

    void confettiIsTheSameEveryRun()
    {
        const QList<ConfettiPiece>& pieces = confettiPieces();
        QCOMPARE(pieces.size(), 26);
        // The ranges are half open, as for a random number below 1 that is scaled and offset.
        // Speed and spin are whole and never 0, and every third piece from the first is a disc, 9
        // of the 26.
        for (int i = 0; i < pieces.size(); ++i) {
            const ConfettiPiece& c = pieces[i];
            QVERIFY(c.x >= 0 && c.x < 1 && c.phase >= 0 && c.phase < 1);
            QVERIFY(c.speed == 1 || c.speed == 2);
            QVERIFY(c.size >= 4 && c.size < 8);
            QVERIFY(QList<int>({-2, -1, 1, 2}).contains(c.spin));
            QVERIFY(c.sway >= 4 && c.sway < 12);
            QCOMPARE(c.disc, i % 3 == 0);
        }
        QCOMPARE(pieces[3].color, QColor(Qt::white));
        QCOMPARE(pieces[7].color.rgba(), 0xFFEC4899u);
    }

    // The intro starts with the gift gone and the ticket hidden, pops the
    // gift past full size, and ends complete: full size, upright, ticket in.
    void rewardIntro()
    {
        // QCOMPARE allows floating-point numbers a relative difference, which leaves no room at
        // zero. Wherever 0.0 is expected here, the curve must be exactly zero, not close to it.
        QCOMPARE(rewardGiftScale(0), 0.0);
        QCOMPARE(rewardGiftTilt(0), 0.0);
        QCOMPARE(rewardTicketIn(0), 0.0);
        QCOMPARE(rewardTicketIn(0.3), 0.0);
        QCOMPARE(rewardGiftTilt(0.4), 0.0);  // still for the first 440 ms
        QVERIFY(rewardGiftTilt(0.52) < -0.11);
        // The peak is searched in steps of 0.01, so the true one may lie slightly higher between
        // two samples. The lower bound of 1.15 proves the overshoot, the upper one keeps it within
        // 18 %.
        qreal peak = 0;
        for (int i = 0; i <= 100; ++i)
            peak = std::max(peak, rewardGiftScale(i / 100.0));
        QVERIFY(peak > 1.15 && peak <= 1.18);
        QCOMPARE(rewardGiftScale(1), 1.0);
        QCOMPARE(rewardGiftTilt(1), 0.0);
        QCOMPARE(rewardTicketIn(0.8), 1.0);
        QCOMPARE(rewardTicketIn(1), 1.0);
    }

    void ticketHasTwoNotches()
    {
        // The notches bite into the short sides at mid height: x = 5 is outside the ticket and x =
        // 15 inside, so the depth of the left one lies between those two.
        const QPainterPath outline = TicketShape::outline(QSizeF(300, 100));
        QVERIFY(!outline.contains(QPointF(5, 50)));    // inside the left notch
        QVERIFY(!outline.contains(QPointF(295, 50)));  // inside the right notch
        QVERIFY(outline.contains(QPointF(15, 50)));
        QVERIFY(outline.contains(QPointF(150, 50)));
        QVERIFY(!outline.contains(QPointF(1, 1)));  // cut by the rounded corner
    }
};

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
