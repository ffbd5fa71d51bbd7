#include "core/ui/gradient_rect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qel {

GradientRect::GradientRect(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GradientRect::changedLook()
{
    emit appearanceChanged();
    update();
}

void GradientRect::setGradient(const QelGradient& g)
{
    if (g == m_gradient)
        return;
    m_gradient = g;
    changedLook();
}

void GradientRect::setColor(const QColor& c)
{
    if (c == m_color)
        return;
    m_color = c;
    changedLook();
}

void GradientRect::setRadius(qreal r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    changedLook();
}

void GradientRect::setBorderColor(const QColor& c)
{
    if (c == m_borderColor)
        return;
    m_borderColor = c;
    changedLook();
}

void GradientRect::setBorderWidth(qreal w)
{
    if (w == m_borderWidth)
        return;
    m_borderWidth = w;
    changedLook();
}

void GradientRect::paint(QPainter* painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_borderWidth > 0 ? m_borderWidth / 2 : 0;
    const QRectF shape = box.adjusted(inset, inset, -inset, -inset);
    const qreal r = std::min({m_radius, shape.width() / 2, shape.height() / 2});
    QPainterPath path;
    path.addRoundedRect(shape, r, r);
    if (!m_gradient.stops.isEmpty()) {
        QLinearGradient lg(box.left() + m_gradient.x1 * box.width(), box.top() + m_gradient.y1 * box.height(),
                           box.left() + m_gradient.x2 * box.width(), box.top() + m_gradient.y2 * box.height());
        lg.setStops(m_gradient.stops);
        painter->fillPath(path, lg);
    } else if (m_color.alpha() > 0) {
        painter->fillPath(path, m_color);
    }
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        QPen pen(m_borderColor, m_borderWidth);
        painter->strokePath(path, pen);
    }
}

}  // namespace qel

#include "moc_gradient_rect.cpp"
