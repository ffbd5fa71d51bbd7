/*
 * Paints the gift, ticket, reward header and button sheen with QPainter, and computes the curves
 * that animate them. The painted items hold little state: a setter that sees a new value stores
 * it, emits its signal and asks for a repaint, and paint() derives the whole picture from the
 * stored values and the item's size. Nothing here runs a timer, so motion comes from whoever sets
 * the loop and sheen values. The reward header's periodic parts advance by whole cycles as its
 * value goes from 0 to 1, so the loop restarts without a jump.
 */
#include "core/ui/festive.h"

#include "core/ui/qel_tone.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <random>

namespace qel {

namespace {

const QColor kAmber = argb(0xFFFBBF24);
const QColor kOrange = argb(0xFFF97316);
const QColor kPink = argb(0xFFEC4899);
const QColor kViolet = argb(0xFF9333EA);
const QColor kIndigo = argb(0xFF6366F1);

// A straight blend of each channel, alpha included: f = 0 gives a and f = 1 gives b. f is not
// clamped, so it should stay within 0..1.
QColor mix(const QColor& a, const QColor& b, qreal f)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f), float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
}

// A cubic easing curve given by its two control points; it starts at (0, 0) and ends at (1, 1).
QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

qreal easeOut(qreal t)
{
    static const QEasingCurve c = bezier(0, 0, 0.58, 1);
    return c.valueForProgress(std::clamp(t, 0.0, 1.0));
}

qreal easeOutCubic(qreal t)
{
    static const QEasingCurve c = bezier(0.215, 0.61, 0.355, 1);
    return c.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// Weights are relative to their sum, so they need not add up to 100.
struct TweenStep {
    qreal weight;
    qreal from;
    qreal to;
};

// A sequence of linear tweens, each taking its weight's share of 0..1.
qreal tweenSequence(std::initializer_list<TweenStep> steps, qreal t)
{
    // For rewardGiftScale's weights 35, 20, 15 and 30, t = 0.45 falls in the second step, which
    // covers 0.35..0.55. It is half done there, so 1.18 to 0.94 gives 1.06.
    qreal total = 0;
    for (const TweenStep& s : steps)
        total += s.weight;
    t = std::clamp(t, 0.0, 1.0);
    qreal start = 0;
    const TweenStep* last = nullptr;
    for (const TweenStep& s : steps) {
        const qreal end = start + s.weight / total;
        // The last step also takes what is left over, since the summed shares can end slightly
        // below 1 through rounding.
        if (t <= end || &s == std::data(steps) + steps.size() - 1) {
            // A step of zero weight has no length to divide by and counts as finished.
            const qreal local = end > start ? (t - start) / (end - start) : 1;
            return s.from + (s.to - s.from) * std::clamp(local, 0.0, 1.0);
        }
        start = end;
        last = &s;
    }
    // Reached only for an empty list, which gives 0.
    return last ? last->to : 0;
}

QLinearGradient linearOver(const QRectF& r, QPointF from, QPointF to, std::initializer_list<QColor> colors)
{
    // from and to are fractions of the rectangle, so {0, 0} to {1, 1} runs corner to corner. The
    // colours are spread evenly: three of them sit at 0, 0.5 and 1.
    QLinearGradient g(r.left() + from.x() * r.width(), r.top() + from.y() * r.height(), r.left() + to.x() * r.width(),
                      r.top() + to.y() * r.height());
    const int n = int(colors.size());
    int i = 0;
    for (const QColor& c : colors)
        g.setColorAt(n > 1 ? qreal(i++) / (n - 1) : 0, c);
    return g;
}

}  // namespace

QPainterPath starPath(QPointF centre, qreal radius)
{
    QPainterPath path;
    for (int k = 0; k < 8; ++k) {
        // With y pointing down, -90 degrees is straight up, and the eight corners follow
        // clockwise, even ones being the long points.
        const qreal a = qDegreesToRadians(k * 45.0 - 90.0);
        const qreal r = k % 2 == 0 ? radius : 0.28 * radius;
        const QPointF v(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (k == 0)
            path.moveTo(v);
        else
            path.lineTo(v);
    }
    path.closeSubpath();
    return path;
}

void drawStar(QPainter* p, QPointF centre, qreal radius, const QBrush& brush)
{
    p->fillPath(starPath(centre, radius), brush);
}

QPainterPath raysPath(QPointF centre, qreal radius, qreal turn, int count)
{
    QPainterPath path;
    if (count <= 0)
        return path;
    const qreal step = 2 * M_PI / count;
    for (int i = 0; i < count; ++i) {
        // With 12 rays a step is 30 degrees; each ray reaches 7.5 degrees to both sides of its
        // axis, leaving gaps as wide as the rays.
        const qreal a = (i + turn) * step;
        path.moveTo(centre);
        path.lineTo(centre + radius * QPointF(std::cos(a - step / 4), std::sin(a - step / 4)));
        path.lineTo(centre + radius * QPointF(std::cos(a + step / 4), std::sin(a + step / 4)));
        path.closeSubpath();
    }
    return path;
}

void drawRays(QPainter* p, QPointF centre, qreal radius, qreal turn, qreal alpha, int count)
{
    p->fillPath(raysPath(centre, radius, turn, count), withAlpha(Qt::white, alpha));
}

// Painted from back to front, so the order of the blocks matters. Positions are mostly fractions
// of the size, while the shadow's margin and the bow's outline keep fixed widths. The outer save
// and restore give the caller its painter state back.
void paintGift(QPainter* p, QSizeF size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (w <= 0 || h <= 0)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);

    // Ground shadow, softened at its rim the way a blur of sigma 4 would.
    {
        const QRectF e(w / 2 - 0.35 * w - 8, 0.96 * h - 0.04 * h - 8, 0.7 * w + 16, 0.08 * h + 16);
        p->save();
        // The gradient is round, so it is drawn on a unit circle and the painter's scale flattens
        // both into the shadow's ellipse.
        p->translate(e.center());
        p->scale(e.width() / 2, e.height() / 2);
        QRadialGradient g(QPointF(0, 0), 1);
        const QColor shade = withAlpha(Qt::black, 0.18);
        g.setColorAt(0, shade);
        g.setColorAt(0.55, shade);
        g.setColorAt(1, withAlpha(Qt::black, 0));
        p->setBrush(g);
        p->drawEllipse(QPointF(0, 0), 1, 1);
        p->restore();
    }

    // Box and its shine.
    const QRectF box(QPointF(0.16 * w, 0.45 * h), QPointF(0.84 * w, 0.94 * h));
    p->setBrush(linearOver(box, {0, 0}, {1, 1}, {kAmber, kOrange}));
    p->drawRoundedRect(box, 0.06 * w, 0.06 * w);
    p->setBrush(withAlpha(Qt::white, 0.28));
    p->drawRoundedRect(QRectF(box.left() + 0.05 * w, box.top() + 0.06 * h, 0.06 * w, 0.7 * box.height()), 0.03 * w,
                       0.03 * w);

    // Vertical ribbon.
    const QRectF ribbon(w / 2 - 0.075 * w, 0.33 * h, 0.15 * w, 0.61 * h);
    // The ribbon runs from the lid's top to the box's bottom (0.33 h + 0.61 h = 0.94 h); the lid,
    // painted next, covers its upper end.
    p->setBrush(linearOver(ribbon, {0.5, 0}, {0.5, 1}, {kPink, kViolet}));
    p->drawRect(ribbon);

    // Lid, with the ribbon across it.
    const QRectF lid(QPointF(0.09 * w, 0.33 * h), QPointF(0.91 * w, 0.49 * h));
    QPainterPath lidPath;
    lidPath.addRoundedRect(lid, 0.05 * w, 0.05 * w);
    p->setBrush(linearOver(lid, {0.5, 0}, {0.5, 1}, {mix(kAmber, Qt::white, 0.35), kAmber}));
    p->drawPath(lidPath);
    // This inner save keeps the clip to the lid alone; without the restore below, the bow, which
    // rises above the lid, would be cut off.
    p->save();
    p->setClipPath(lidPath);
    p->setBrush(linearOver(lid, {0.5, 0}, {0.5, 1}, {kPink, kViolet}));
    p->drawRect(QRectF(lid.center().x() - 0.075 * w, lid.center().y() - 0.08 * h, 0.15 * w, 0.16 * h));
    p->restore();

    // Bow: two loops around the knot.
    const QPointF knot(w / 2, 0.31 * h);
    // s mirrors the loop: -1 is the left one, 1 the right. The turn of about 26 degrees lifts the
    // outer end of each.
    for (int s : {-1, 1}) {
        p->save();
        p->translate(knot);
        p->rotate(qRadiansToDegrees(-0.45 * s));
        QPainterPath loop(QPointF(0, 0));
        loop.cubicTo(QPointF(0.1 * s * w, -0.2 * h), QPointF(0.34 * s * w, -0.14 * h), QPointF(0.22 * s * w, -0.01 * h));
        loop.cubicTo(QPointF(0.16 * s * w, 0.04 * h), QPointF(0.06 * s * w, 0.02 * h), QPointF(0, 0));
        // The ribbon's gradient over the band from 0.1 h to 0.35 h of the picture.
        QLinearGradient g(0, 0.1 * h - knot.y(), 0, 0.35 * h - knot.y());
        // The painter's origin is the knot at 0.31 h, so the band reads -0.21 h to 0.04 h here,
        // and it turns along with the loop.
        g.setColorAt(0, kPink);
        g.setColorAt(1, kViolet);
        p->setPen(Qt::NoPen);
        p->setBrush(g);
        p->drawPath(loop);
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(withAlpha(Qt::white, 0.35), 1.2));
        p->drawPath(loop);
        p->restore();
    }

    // Knot and its highlight.
    p->setPen(Qt::NoPen);
    p->setBrush(kPink);
    p->drawEllipse(knot, 0.055 * w, 0.055 * w);
    p->setBrush(withAlpha(Qt::white, 0.60));
    p->drawEllipse(knot - QPointF(0.015 * w, 0.015 * w), 0.018 * w, 0.018 * w);
    p->restore();
}

const QList<ConfettiPiece>& confettiPieces()
{
    static const QList<ConfettiPiece> pieces = [] {
        const QColor colors[6] = {kAmber, kPink, kViolet, QColor(Qt::white), argb(0xFF818CF8), kOrange};
        // The fixed seed makes the pieces repeat. They also depend on the order of the draws
        // below: adding or moving one changes the pieces that follow.
        std::mt19937 rng(7);
        // Dividing by 2^32 gives 0 up to but not including 1. The standard fixes this generator's
        // numbers but not those of its distributions, so scaling by hand gives the same pieces
        // with any library.
        const auto uniform = [&rng] { return qreal(rng()) / 4294967296.0; };
        const auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
        QList<ConfettiPiece> out;
        for (int i = 0; i < 26; ++i) {
            ConfettiPiece c;
            c.x = uniform();
            c.phase = uniform();
            // Speed and spin must stay whole numbers: a piece then falls and turns full cycles per
            // loop, and looks the same at t = 1 as at t = 0.
            c.speed = 1 + below(2);
            c.size = 4 + 4 * uniform();
            const bool positive = below(2) == 1;
            const int magnitude = 1 + below(2);
            c.spin = positive ? magnitude : -magnitude;
            c.sway = 4 + 8 * uniform();
            c.color = colors[i % 6];
            // Colours repeat every six pieces and discs every three, so discs come out only amber
            // or white.
            c.disc = i % 3 == 0;
            out << c;
        }
        return out;
    }();
    return pieces;
}

std::optional<qreal> shineShift(qreal v)
{
    // The sweep fills the first 40 % of the cycle: v = 0.1 gives s = 0.25 and a shift of -0.6, and
    // v = 0.2 puts the band in the middle at 0.
    const qreal s = std::clamp(v / 0.4, 0.0, 1.0);
    if (s <= 0 || s >= 1)
        return std::nullopt;
    return 2.4 * s - 1.2;
}

qreal rewardGiftScale(qreal p)
{
    // The easing applies to the progress as a whole, before the steps are chosen, so the weights
    // are shares of eased progress and not of time. The last step just holds the scale at 1.
    return tweenSequence({{35, 0, 1.18}, {20, 1.18, 0.94}, {15, 0.94, 1.0}, {30, 1.0, 1.0}}, easeOut(p));
}

qreal rewardGiftTilt(qreal p)
{
    // Uneased, so the weights are shares of time: the tilt is -0.12 at p = 0.52, 0.10 at 0.68,
    // -0.05 at 0.82 and 0 at the end.
    return tweenSequence({{40, 0, 0}, {12, 0, -0.12}, {16, -0.12, 0.10}, {14, 0.10, -0.05}, {18, -0.05, 0}}, p);
}

// Maps 0.3..0.8 of the intro onto the whole curve. Outside it, easeOutCubic's clamp takes over: p
// = 0 gives -0.6, held at 0, and p = 1 gives 1.4, held at 1.
qreal rewardTicketIn(qreal p) { return easeOutCubic((std::clamp(p, 0.0, 1.0) - 0.3) / 0.5); }

GiftPicture::GiftPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GiftPicture::paint(QPainter* painter) { paintGift(painter, size()); }

TicketShape::TicketShape(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void TicketShape::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    update();
}

QPainterPath TicketShape::outline(QSizeF size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, w, h), 14, 14);
    QPainterPath notches;
    // Circles centred on the side edges bite out half discs 10 deep. Radii are fixed, so a height
    // of at least 48 keeps the notches clear of the 14 px corners.
    notches.addEllipse(QPointF(0, h / 2), 10, 10);
    notches.addEllipse(QPointF(w, h / 2), 10, 10);
    return card.subtracted(notches);
}

void TicketShape::paint(QPainter* p)
{
    if (width() <= 0 || height() <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    // Inset by half the stroke so the dashes stay inside the item.
    p->translate(0.7, 0.7);
    const QPainterPath path = outline(QSizeF(width() - 1.4, height() - 1.4));
    p->fillPath(path, withAlpha(kAmber, m_dark ? 0.12 : 0.10));
    QPen pen(withAlpha(kOrange, 0.60), 1.4, Qt::CustomDashLine, Qt::FlatCap);
    // Qt counts dash lengths in pen widths, so dividing by 1.4 gives dashes of 5 px and gaps of 4
    // px.
    pen.setDashPattern({5 / 1.4, 4 / 1.4});
    p->strokePath(path, pen);
}

RewardHeaderPainter::RewardHeaderPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void RewardHeaderPainter::setT(qreal t)
{
    if (t == m_t)
        return;
    m_t = t;
    emit tChanged();
    update();
}

void RewardHeaderPainter::setTopRadius(qreal r)
{
    if (r == m_topRadius)
        return;
    m_topRadius = r;
    emit topRadiusChanged();
    update();
}

void RewardHeaderPainter::paint(QPainter* p)
{
    const qreal w = width();
    const qreal h = height();
    if (w <= 0 || h <= 0)
        return;
    const qreal t = m_t;
    p->setRenderHint(QPainter::Antialiasing);

    // The card's rounded top corners; the bottom edge is straight.
    QPainterPath clip;
    // The rounded shape reaches one radius below the item, so its lower corners fall outside and
    // the intersection leaves a straight bottom edge.
    clip.addRoundedRect(QRectF(0, 0, w, h + m_topRadius), m_topRadius, m_topRadius);
    QPainterPath box;
    box.addRect(QRectF(0, 0, w, h));
    p->setClipPath(clip.intersected(box));

    const QRectF area(0, 0, w, h);
    p->fillRect(area, linearOver(area, {0, 0}, {1, 1}, {kIndigo, kViolet, kPink}));

    // The centre lies just below the bottom edge, so the rays fan upwards. One loop turns them by
    // a single step, which looks the same as no turn.
    drawRays(p, QPointF(w / 2, h + 6), 1.1 * std::max(w, h), t);

    QRadialGradient glow(QPointF(w / 2, h - 14), 110);
    glow.setColorAt(0, withAlpha(kAmber, 0.55));
    glow.setColorAt(1, withAlpha(kAmber, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(glow);
    p->drawEllipse(QPointF(w / 2, h - 14), 110, 110);

    for (const ConfettiPiece& c : confettiPieces()) {
        // Only the fraction counts, so a piece starts again at the top: speed 2, t = 0.7 and phase
        // 0.3 give 1.7, hence 0.7.
        const qreal pos = std::fmod(c.speed * t + c.phase, 1.0);
        const qreal cx = c.x * w + std::sin(2 * M_PI * (pos + c.phase)) * c.sway;
        // The fall runs from -12 to h + 12; pieces are at most 8 px in size, so they jump back to
        // the top while out of sight.
        const qreal cy = pos * (h + 24) - 12;
        p->save();
        p->translate(cx, cy);
        p->rotate(qRadiansToDegrees(2 * M_PI * (c.spin * t + c.phase)));
        p->setBrush(c.color == QColor(Qt::white) ? withAlpha(c.color, 0.85) : c.color);
        if (c.disc) {
            const qreal r = c.size / 2.6;
            p->drawEllipse(QPointF(0, 0), r, r);
        } else {
            // The width swings between 30 % and 100 % of the size while the height stays, which
            // reads as a flake tumbling.
            const qreal sw = c.size * (0.3 + 0.7 * std::abs(std::cos(2 * M_PI * (2 * c.spin * t + c.phase))));
            const qreal sh = 0.55 * c.size;
            p->drawRoundedRect(QRectF(-sw / 2, -sh / 2, sw, sh), 1.2, 1.2);
        }
        p->restore();
    }

    struct Star {
        qreal x, y, radius, phase;
    };
    static const Star stars[] = {{0.16, 0.30, 7, 0.0}, {0.84, 0.24, 9, 0.35}, {0.28, 0.72, 5, 0.6}, {0.74, 0.66, 6, 0.15}};
    for (const Star& s : stars) {
        // The opacity swings between 0.35 and 1 twice per loop, and the phases keep the stars out
        // of step.
        const qreal alpha = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(2 * M_PI * (2 * t + s.phase)));
        drawStar(p, QPointF(s.x * w, s.y * h), s.radius, withAlpha(Qt::white, alpha));
    }
}

ShineSheen::ShineSheen(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void ShineSheen::setValue(qreal v)
{
    if (v == m_value)
        return;
    // While the band rests out of sight nothing needs painting.
    const bool shownBefore = shineShift(m_value).has_value();
    m_value = v;
    emit valueChanged();
    // A repaint is also due when the band has just left, say from 0.39 to 0.41, or its last
    // position would stay on the button.
    if (shownBefore || shineShift(m_value))
        update();
}

void ShineSheen::paint(QPainter* p)
{
    const qreal w = width();
    const qreal h = height();
    const auto shift = shineShift(m_value);
    if (!shift || w <= 0 || h <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath stadium;
    stadium.addRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);
    // Set before the skew, so the clip keeps the button's upright outline while only the band
    // slants.
    p->setClipPath(stadium);
    const qreal cx = w / 2 + *shift * w;
    QTransform skew;
    skew.translate(cx, h / 2);
    // The shear is centred on the band's middle by the two translations, so the slant leans
    // evenly: at a height of 48 the top moves about 9 px right and the bottom 9 px left.
    skew.shear(std::tan(-0.35), 0);
    skew.translate(-cx, -h / 2);
    p->setTransform(skew, true);
    const QRectF band(cx - 0.14 * w, 0, 0.28 * w, h);
    QLinearGradient light(band.left(), 0, band.right(), 0);
    light.setColorAt(0, withAlpha(Qt::white, 0));
    light.setColorAt(0.5, withAlpha(Qt::white, 0.55));
    light.setColorAt(1, withAlpha(Qt::white, 0));
    p->fillRect(band, light);
}

}  // namespace qel

#include "moc_festive.cpp"
