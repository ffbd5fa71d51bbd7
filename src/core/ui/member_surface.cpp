/*
 * Paints a membership card in layers: tier gradient, hatch, rings, a moving sheen, a faint badge
 * and a border. The order matters, since each layer lies over the ones before, and everything
 * between fill and border is clipped to the rounded card. Setters repaint only on a real change,
 * and the time value only when the sheen is or was in sight.
 */
#include "core/ui/member_surface.h"

#include "core/ui/qel_tone.h"
#include "core/ui/tier.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace qel {

// The sheen crosses during the first 35 % of t and is absent for the rest. Its centre runs from
// -0.4 w to 1.4 w; at t = 0.175, s is 0.5 and the centre is 0.5 w.
std::optional<qreal> surfaceSheenCentre(qreal t, qreal w)
{
    const qreal s = std::clamp(t / 0.35, 0.0, 1.0);
    if (s <= 0 || s >= 1)
        return std::nullopt;
    return -0.4 * w + 1.8 * w * s;
}

Watermark surfaceWatermark(qreal height, std::optional<qreal> size)
{
    // A missing or non-positive size falls back to the height: 100 gives a side of 95 and
    // overhangs of 17.1 and 19.
    const qreal side = size && *size > 0 ? *size : 0.95 * height;
    return {side, 0.18 * side, 0.2 * side};
}

MemberSurfacePainter::MemberSurfacePainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void MemberSurfacePainter::changedLook()
{
    emit appearanceChanged();
    update();
}

void MemberSurfacePainter::setTier(int tier)
{
    if (tier == m_tier)
        return;
    m_tier = tier;
    changedLook();
}

void MemberSurfacePainter::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    changedLook();
}

void MemberSurfacePainter::setWatermarkSize(qreal size)
{
    if (size == m_watermarkSize)
        return;
    m_watermarkSize = size;
    changedLook();
}

void MemberSurfacePainter::setT(qreal t)
{
    if (t == m_t)
        return;
    // A sheen that stays out of sight needs no new picture.
    const bool visibleBefore = surfaceSheenCentre(m_t, width()).has_value();
    m_t = t;
    emit tChanged();
    // The state before counts too: when the sheen has just left, one more painting is needed to
    // wipe it off.
    if (visibleBefore || surfaceSheenCentre(m_t, width()))
        update();
}

void MemberSurfacePainter::paint(QPainter* p)
{
    const qreal w = width();
    const qreal h = height();
    if (w <= 0 || h <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, w, h), m_radius, m_radius);

    const QelGradient g = tierGradient(m_tier);
    // The gradient's ends are fractions of the card, scaled here to its pixels.
    QLinearGradient fill(g.x1 * w, g.y1 * h, g.x2 * w, g.y2 * h);
    fill.setStops(g.stops);
    p->fillPath(card, fill);

    p->save();
    p->setClipPath(card);

    // Hatch: diagonal lines rising to the right, 9 px apart.
    p->setPen(QPen(withAlpha(Qt::white, 0.06), 1));
    // Starts a full height left of the card, because each line runs h to the right as it rises;
    // from 0 the upper left corner would stay bare.
    for (qreal x = -h; x < w; x += 9)
        p->drawLine(QPointF(x, h), QPointF(x + h, 0));

    // Two rings just above the top right corner.
    p->setPen(QPen(withAlpha(Qt::white, 0.16), 1.2));
    p->setBrush(Qt::NoBrush);
    const QPointF ringCentre(0.92 * w, -0.05 * h);
    p->drawEllipse(ringCentre, 0.55 * h, 0.55 * h);
    p->drawEllipse(ringCentre, 0.38 * h, 0.38 * h);

    // Sheen: a skewed band of light.
    if (const auto x = surfaceSheenCentre(m_t, w)) {
        p->save();
        QTransform skew;
        // Shears about the sheen's centre at mid-height, so that point stays put. On a card 100
        // high the top moves about 24 px right and the bottom 24 px left.
        skew.translate(*x, h / 2);
        skew.shear(std::tan(-0.45), 0);
        skew.translate(-*x, -h / 2);
        p->setTransform(skew, true);
        const QRectF band(*x - 0.2 * w, 0, 0.4 * w, h);
        QLinearGradient light(band.left(), 0, band.right(), 0);
        light.setColorAt(0, withAlpha(Qt::white, 0));
        light.setColorAt(0.5, withAlpha(Qt::white, 0.28));
        light.setColorAt(1, withAlpha(Qt::white, 0));
        p->fillRect(band, light);
        p->restore();
    }

    // The emblem as a watermark, overhanging the bottom right corner.
    const Watermark wm = surfaceWatermark(h, m_watermarkSize > 0 ? std::optional<qreal>(m_watermarkSize) : std::nullopt);
    p->save();
    p->setOpacity(0.14);
    p->translate(w + wm.overhangRight - wm.side, h + wm.overhangBottom - wm.side);
    paintTierBadge(p, m_tier, wm.side, true);
    p->restore();

    // Drops the card clip, so the border's antialiased edge is not cut by it.
    p->restore();
    p->setPen(QPen(withAlpha(Qt::white, 0.22), 1));
    p->setBrush(Qt::NoBrush);
    // Half a pixel inwards, the 1 px pen falls wholly inside the item; the radius shrinks by the
    // same amount to stay parallel to the card's edge, but not below 0.
    p->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), std::max<qreal>(0, m_radius - 0.5), std::max<qreal>(0, m_radius - 0.5));
}

}  // namespace qel

#include "moc_member_surface.cpp"
