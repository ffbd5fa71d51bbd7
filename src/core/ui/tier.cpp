/*
 * Maps membership levels to tiers and tiers to colours, and paints the tier emblem. Painting first
 * resolves a style from tier, size and background, then draws on a 100 by 100 grid scaled to the
 * wanted size. The item at the end hands its properties to that same painting function and asks
 * for an update when one of them changes.
 */
#include "core/ui/tier.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace qel {

namespace {

const QColor kTeal = argb(0xFF23D6C8);
const QColor kGreen = argb(0xFF18C37E);
const QColor kTierAmber = argb(0xFFFBBF24);
const QColor kTierOrange = argb(0xFFF97316);

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    // addPolygon leaves the outline open, so closeSubpath adds the edge back to the first point.
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    p.closeSubpath();
    return p;
}

// Rounds each tip by uniting a disc onto the outline, one after another.
QPainterPath withTips(QPainterPath body, std::initializer_list<QPointF> tips, qreal radius)
{
    for (const QPointF& tip : tips) {
        QPainterPath disc;
        disc.addEllipse(tip, radius, radius);
        body = body.united(disc);
    }
    return body;
}

// One open stroke in grid units, drawn from point to point and not closed.
struct Line {
    QList<QPointF> points;
};

// The shield gets a check mark, the crowns a single level band near the foot.
QList<Line> bandLines(int shape)
{
    switch (shape) {
    case 1:
        return {{{{33, 50}, {45, 62}, {68, 38}}}};
    case 2:
        return {{{{22, 69}, {78, 69}}}};
    default:
        return {{{{18, 73}, {82, 73}}}};
    }
}

QPolygonF highlightPolygon(int shape)
{
    switch (shape) {
    case 1:
        return QPolygonF({{22, 27}, {50, 16}, {50, 26}, {22, 37}});
    case 2:
        return QPolygonF({{20, 44}, {33, 58}, {26, 66}});
    default:
        return QPolygonF({{14, 50}, {24, 60}, {20, 68}});
    }
}

}  // namespace

int tierOfLevel(int level)
{
    // There is no lower bound: level 0 or a negative level is tier 1 too.
    if (level <= 50)
        return 1;
    return level < 200 ? 2 : 3;
}

QelGradient tierGradient(int tier)
{
    switch (tier) {
    case 1:
        return QelGradient::diagonal({{0, kTeal}, {1, kGreen}});
    case 2:
        return QelGradients::accent();
    default:
        return QelGradient::horizontal({{0, kTierAmber}, {1, kTierOrange}});
    }
}

QColor tierAccent(int tier, bool dark)
{
    switch (tier) {
    case 1:
        return dark ? kTeal : argb(0xFF059669);
    case 2:
        return QelTone::of(dark).accent;
    default:
        return kTierOrange;
    }
}

QColor tierAccentText(int tier, bool dark)
{
    switch (tier) {
    case 1:
        return QelTone::of(dark).positiveText;
    case 2:
        return QelTone::of(dark).accentText;
    default:
        return dark ? kTierOrange : argb(0xFFC2410C);
    }
}

TierBadgeStyle tierBadgeStyle(int tier, qreal size, bool onHero)
{
    TierBadgeStyle s;
    // The clamp keeps shape - 1 a valid index into the three outlines that paintTierBadge holds.
    s.shape = std::clamp(tier, 1, 3);
    s.gradient = tierGradient(tier);
    s.whiteBody = onHero;
    s.highlight = !onHero;
    // A size of 0 or less would make the divisions below fail, so the scale falls back to 1.
    const qreal scale = size > 0 ? size / 100 : 1;
    // Dividing by the scale turns a pixel floor into grid units. At size 16 the scale is 0.16, so
    // the shield's line is max(9, 10) = 10 units, or 1.6 pixels; at size 100 it stays at 9.
    s.lineWidth = s.shape == 1 ? std::max(9.0, 1.6 / scale) : std::max(4.0, 0.9 / scale);
    s.lineColor = onHero ? withAlpha(Qt::black, 0.18) : withAlpha(Qt::white, s.shape == 1 ? 0.95 : 0.60);
    s.gem = s.shape == 3;
    if (s.gem) {
        // The rays stand above the crown, outside its body, so they take the body's white or the
        // gradient's first colour instead of the line colour.
        s.rayColor = onHero ? QColor(Qt::white) : s.gradient.firstColor();
        s.rayWidth = std::max(4.5, 1.2 / scale);
    }
    return s;
}

QPainterPath tierBadgeBody(int shape)
{
    switch (shape) {
    case 1: {
        // The shield runs from its top point down the right side to the foot at (50, 91) and back
        // up the left, mirrored about x = 50.
        QPainterPath p(QPointF(50, 10));
        p.lineTo(84, 23);
        p.lineTo(84, 47);
        p.cubicTo(QPointF(84, 68), QPointF(69, 83), QPointF(50, 91));
        p.cubicTo(QPointF(31, 83), QPointF(16, 68), QPointF(16, 47));
        p.lineTo(16, 23);
        p.closeSubpath();
        return p;
    }
    case 2:
        return withTips(polygonPath({{14, 36}, {33, 56}, {50, 24}, {67, 56}, {86, 36}, {79, 80}, {21, 80}}),
                        {{14, 36}, {50, 24}, {86, 36}}, 7);
    default:
        // The tip discs reach past the polygon: the left tip at x 8 with radius 5.5 extends to
        // 2.5, still inside the grid.
        return withTips(polygonPath({{8, 42},
                                     {24, 58},
                                     {30, 32},
                                     {42, 54},
                                     {50, 26},
                                     {58, 54},
                                     {70, 32},
                                     {76, 58},
                                     {92, 42},
                                     {83, 84},
                                     {17, 84}}),
                        {{8, 42}, {30, 32}, {50, 26}, {70, 32}, {92, 42}}, 5.5);
    }
}

void paintTierBadge(QPainter* p, int tier, qreal size, bool onHero)
{
    if (size <= 0)
        return;
    const TierBadgeStyle s = tierBadgeStyle(tier, size, onHero);
    // The outlines are built once per shape; the badge sits in long lists.
    static const QPainterPath bodies[3] = {tierBadgeBody(1), tierBadgeBody(2), tierBadgeBody(3)};

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and pen widths are grid units: at size 40 the point (50, 50) lands
    // at 20.
    p->scale(size / 100, size / 100);
    p->setPen(Qt::NoPen);
    if (s.whiteBody) {
        p->setBrush(Qt::white);
    } else {
        // The gradient's end points are fractions of the box, so 100 times each puts them on the
        // grid.
        QLinearGradient lg(s.gradient.x1 * 100, s.gradient.y1 * 100, s.gradient.x2 * 100, s.gradient.y2 * 100);
        lg.setStops(s.gradient.stops);
        p->setBrush(lg);
    }
    // The order is back to front: body, gloss, band, then gem. Each covers what lies below it.
    p->drawPath(bodies[s.shape - 1]);

    if (s.highlight) {
        p->setBrush(withAlpha(Qt::white, 0.32));
        p->drawPolygon(highlightPolygon(s.shape));
    }

    QPen line(s.lineColor, s.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setBrush(Qt::NoBrush);
    p->setPen(line);
    for (const Line& l : bandLines(s.shape))
        p->drawPolyline(QPolygonF(l.points));

    if (s.gem) {
        // The gem is filled without a pen, since the band's wide pen would swell its outline by
        // half a line width.
        p->setPen(Qt::NoPen);
        p->setBrush(s.lineColor);
        p->drawPolygon(QPolygonF({{50, 54}, {56, 62}, {50, 70}, {44, 62}}));
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(s.rayColor, s.rayWidth, Qt::SolidLine, Qt::RoundCap));
        p->drawLine(QPointF(50, 3), QPointF(50, 14));
        p->drawLine(QPointF(32, 9), QPointF(36, 19));
        p->drawLine(QPointF(68, 9), QPointF(64, 19));
    }
    p->restore();
}

TierBadge::TierBadge(QQuickItem* parent) : SharedPicture(parent) {}

void TierBadge::setTier(int tier)
{
    if (tier == m_tier)
        return;
    m_tier = tier;
    emit appearanceChanged();
    changedPicture();
}

void TierBadge::setOnHero(bool onHero)
{
    if (onHero == m_onHero)
        return;
    m_onHero = onHero;
    emit appearanceChanged();
    changedPicture();
}

QString TierBadge::pictureKey() const
{
    return QStringLiteral("tierBadge:%1:%2:%3").arg(m_tier).arg(m_onHero).arg(std::min(width(), height()));
}

void TierBadge::paintPicture(QPainter* painter, QSize, qreal pixelRatio) const
{
    // Lets the emblem be sized in item units: at a ratio of 2 a 24-unit badge fills 48 picture
    // pixels.
    painter->scale(pixelRatio, pixelRatio);
    painter->setRenderHint(QPainter::Antialiasing);
    paintTierBadge(painter, m_tier, std::min(width(), height()), m_onHero);
}

}  // namespace qel

#include "moc_tier.cpp"
