/*
 * Paints a rounded rectangle with a gradient or plain fill and an optional border. Each setter
 * ignores an equal value and otherwise goes through changedLook(), which announces the change and
 * tells the base class. pictureKey() describes the look as text and paintPicture() draws it, so a
 * new property that affects the painting must enter the key too.
 */
#include "core/ui/gradient_rect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qel {

GradientRect::GradientRect(QQuickItem* parent) : SharedPicture(parent) {}

void GradientRect::changedLook()
{
    emit appearanceChanged();
    changedPicture();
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

QString GradientRect::pictureKey() const
{
    // Nothing would be visible, so the key is empty. These tests mirror the ones in
    // paintPicture().
    if (m_gradient.stops.isEmpty() && m_color.alpha() == 0 && (m_borderWidth <= 0 || m_borderColor.alpha() == 0))
        return {};
    QString key = QStringLiteral("gradientRect:%1,%2,%3,%4:").arg(m_gradient.x1).arg(m_gradient.y1).arg(m_gradient.x2).arg(m_gradient.y2);
    for (const QGradientStop& stop : m_gradient.stops)
        key += QStringLiteral("%1=%2;").arg(stop.first).arg(stop.second.rgba(), 0, 16);
    // Colours are written with their alpha. A fill of ff336699 with radius 8, no border and size
    // 100 by 40 ends the key in ":ff336699:8::100x40".
    return key + QStringLiteral(":%1:%2:%3:%4x%5")
                     .arg(m_color.rgba(), 0, 16)
                     .arg(m_radius)
                     .arg(m_borderWidth > 0 ? QStringLiteral("%1/%2").arg(m_borderWidth).arg(m_borderColor.rgba(), 0, 16) : QString())
                     .arg(width())
                     .arg(height());
}

void GradientRect::paintPicture(QPainter* painter, QSize, qreal pixelRatio) const
{
    const QRectF box(0, 0, width(), height());
    painter->scale(pixelRatio, pixelRatio);
    painter->setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the path moves in by half the border: at width 2, a 100 by 40
    // box gives a 98 by 38 shape and the stroke stays inside the box.
    const qreal inset = m_borderWidth > 0 ? m_borderWidth / 2 : 0;
    const QRectF shape = box.adjusted(inset, inset, -inset, -inset);
    // Keeps the corners from overlapping: a radius of 100 on that shape becomes 19.
    const qreal r = std::min({m_radius, shape.width() / 2, shape.height() / 2});
    QPainterPath path;
    path.addRoundedRect(shape, r, r);
    if (!m_gradient.stops.isEmpty()) {
        // The gradient runs over the full box, not the inset shape, so a border does not shift its
        // colours.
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
