/*
 * Works out the ball's size and places from two sizes, the area's and the ball's, with no state
 * that changes. Positions are the ball's top left corner in the area's coordinates. Each range
 * goes through clampToRange, so an area too small for the ball still gives a definite place.
 */
#include "feature/home/float_ball_rules.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace qel {

namespace {
constexpr double kDefaultSide = 64;
constexpr double kEdgeGap = 16;
constexpr double kVerticalGap = 80;
constexpr double kStartLift = 120;
constexpr double kVisibleWhenTucked = 0.4;
}  // namespace

bool isAnimationUrl(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    QString path;
    if (parsed.isValid()) {
        path = parsed.path();
    } else {
        // Without a parsed path the query and fragment are cut by hand, so "a.json?v=2" still ends
        // in ".json".
        const qsizetype cut = url.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        path = cut < 0 ? url : url.left(cut);
    }
    return path.toLower().endsWith(QStringLiteral(".json"));
}

QSizeF floatBallSize(double width, double height)
{
    return QSizeF(width > 0 ? width : kDefaultSide, height > 0 ? height : kDefaultSide);
}

double clampToRange(double value, double low, double high)
{
    // std::clamp is undefined when the high end is below the low one, as happens in an area lower
    // than the ball and its two gaps.
    if (high < low)
        high = low;
    return std::clamp(value, low, high);
}

QPointF FloatBallGeometry::initialPosition() const
{
    // In an area of 400 by 700 a ball of 64 starts at x 400 - 16 - 64 = 320 and y 700 - 120 - 64 =
    // 516, inside the vertical range of 80 to 556.
    return QPointF(clampToRange(m_area.width() - kEdgeGap - m_ball.width(), 0, m_area.width() - m_ball.width()),
                   clampToRange(m_area.height() - kStartLift - m_ball.height(), kVerticalGap,
                                m_area.height() - kVerticalGap - m_ball.height()));
}

QPointF FloatBallGeometry::clampVisible(QPointF position) const
{
    return QPointF(clampToRange(position.x(), 0, m_area.width() - m_ball.width()),
                   clampToRange(position.y(), kVerticalGap, m_area.height() - kVerticalGap - m_ball.height()));
}

QPointF FloatBallGeometry::edgeOffset(DockSide side, double y, bool tucked) const
{
    const double w = m_ball.width();
    const double clampedY = clampToRange(y, kVerticalGap, m_area.height() - kVerticalGap - m_ball.height());
    double x = 0;
    // Tucked places lie partly outside on purpose and so are not clamped: with a width of 64 in an
    // area of 400, x is 374.4 on the right and -38.4 on the left, leaving 25.6 showing.
    if (tucked)
        x = side == DockSide::right ? m_area.width() - kVisibleWhenTucked * w : kVisibleWhenTucked * w - w;
    else
        x = clampToRange(side == DockSide::right ? m_area.width() - kEdgeGap - w : kEdgeGap, 0, m_area.width() - w);
    return QPointF(x, clampedY);
}

DockSide FloatBallGeometry::nearestSide(QPointF position) const
{
    return position.x() + m_ball.width() / 2 >= m_area.width() / 2 ? DockSide::right : DockSide::left;
}

}  // namespace qel
