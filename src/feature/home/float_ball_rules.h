#pragma once
// Where the promotional float ball may sit and rest: its size, the ranges it
// is held in, where it docks and where it tucks away (60 % outside the
// area), and whether its picture is a vector animation.

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace qel {

// Whether the address names a vector animation: its path (or, when it does
// not parse as an address, the text before the first "?" or "#") ends in
// ".json", in any letter case.
bool isAnimationUrl(const QString& url);

enum class DockSide { left, right };

// The ball's size: the record's width and height when positive, else 64.
QSizeF floatBallSize(double width, double height);

class FloatBallGeometry {
public:
    FloatBallGeometry(QSizeF area, QSizeF ball) : m_area(area), m_ball(ball) {}

    QSizeF area() const { return m_area; }
    QSizeF ball() const { return m_ball; }

    // Right edge, low on the page.
    QPointF initialPosition() const;
    // Held inside the area horizontally and 80 px clear of its top and bottom.
    QPointF clampVisible(QPointF position) const;
    // Docked at a side: 16 px in from the edge, or tucked with 40 % showing.
    QPointF edgeOffset(DockSide side, double y, bool tucked) const;
    // The side that holds the ball's centre; the exact middle counts as right.
    DockSide nearestSide(QPointF position) const;

private:
    QSizeF m_area;
    QSizeF m_ball;
};

// value held in [low, high]; a range whose high end lies below its low end
// collapses to its low end.
double clampToRange(double value, double low, double high);

}  // namespace qel
