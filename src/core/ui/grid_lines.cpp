#include "core/ui/grid_lines.h"

#include <QPainter>

namespace qel {

std::vector<double> gridLinePositions(double extent, double spacing)
{
    std::vector<double> out;
    if (!(spacing > 0))
        return out;
    for (double p = 0; p < extent; p += spacing)
        out.push_back(p);
    return out;
}

GridLines::GridLines(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void GridLines::setColor(const QColor& c)
{
    if (c == m_color)
        return;
    m_color = c;
    emit lookChanged();
    update();
}

void GridLines::setSpacing(double s)
{
    if (s == m_spacing)
        return;
    m_spacing = s;
    emit lookChanged();
    update();
}

void GridLines::paint(QPainter* painter)
{
    // Each line fills one pixel column or row exactly.
    for (double x : gridLinePositions(width(), m_spacing))
        painter->fillRect(QRectF(x, 0, 1, height()), m_color);
    for (double y : gridLinePositions(height(), m_spacing))
        painter->fillRect(QRectF(0, y, width(), 1), m_color);
}

}  // namespace qel
