/*
 * Paints three quarters of a ring as a picture shared through its key. A setter given a new value
 * signals it and asks for an update.
 */
#include "core/ui/spinner_arc.h"

#include <QPainter>

#include <algorithm>

namespace qel {

SpinnerArc::SpinnerArc(QQuickItem* parent) : SharedPicture(parent) {}

void SpinnerArc::setColor(const QColor& c)
{
    if (c == m_color)
        return;
    m_color = c;
    emit appearanceChanged();
    changedPicture();
}

void SpinnerArc::setStrokeWidth(qreal w)
{
    if (w == m_strokeWidth)
        return;
    m_strokeWidth = w;
    emit appearanceChanged();
    changedPicture();
}

QString SpinnerArc::pictureKey() const
{
    // A stroke of 24 in a 24 by 24 item would leave a ring of diameter 0, so the empty key draws
    // nothing.
    if (std::min(width(), height()) <= m_strokeWidth || m_color.alpha() == 0)
        return {};
    return QStringLiteral("spinnerArc:%1:%2:%3x%4").arg(m_color.rgba(), 0, 16).arg(m_strokeWidth).arg(width()).arg(height());
}

void SpinnerArc::paintPicture(QPainter* p, QSize, qreal pixelRatio) const
{
    const qreal side = std::min(width(), height());
    p->scale(pixelRatio, pixelRatio);
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    p->setPen(pen);
    // The pen straddles its path: side 24 and stroke 2 need an inset of 1 and a diameter of 22.
    const qreal inset = m_strokeWidth / 2;
    const QRectF ring((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - m_strokeWidth,
                      side - m_strokeWidth);
    // From the top, clockwise through three quarters (Qt counts angles
    // anticlockwise in sixteenths of a degree).
    p->drawArc(ring, 90 * 16, -270 * 16);
}

}  // namespace qel

#include "moc_spinner_arc.cpp"
