#include "core/ui/spinner_arc.h"

#include <QPainter>

namespace qel {

SpinnerArc::SpinnerArc(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void SpinnerArc::setColor(const QColor& c)
{
    if (c == m_color)
        return;
    m_color = c;
    emit appearanceChanged();
    update();
}

void SpinnerArc::setStrokeWidth(qreal w)
{
    if (w == m_strokeWidth)
        return;
    m_strokeWidth = w;
    emit appearanceChanged();
    update();
}

void SpinnerArc::paint(QPainter* p)
{
    const qreal side = std::min(width(), height());
    if (side <= m_strokeWidth)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    p->setPen(pen);
    const qreal inset = m_strokeWidth / 2;
    const QRectF ring((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - m_strokeWidth,
                      side - m_strokeWidth);
    // From the top, clockwise through three quarters (Qt counts angles
    // anticlockwise in sixteenths of a degree).
    p->drawArc(ring, 90 * 16, -270 * 16);
}

}  // namespace qel

#include "moc_spinner_arc.cpp"
