/*
 * Draws the animated art of the line-permission dialog and works out its colours and intro curves.
 * The setters store a value, emit `changed` and schedule a repaint; `paint` then sets the banner
 * clip and hands over to one painter chosen by kind. Those painters keep no state between frames:
 * position, glow and dash offset all come from the size and the loop value. Glow, dashes, orbiting
 * dots and stars each complete whole periods while the loop runs from 0 to 1, so its wrap shows no
 * jump in them.
 */
#include "feature/home/line_permission_art.h"

#include "core/ui/festive.h"
#include "core/ui/tier.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qel {

namespace {

constexpr double kPi = std::numbers::pi;

QColor white(double alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return c;
}

QColor faded(QColor c, double alpha)
{
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return c;
}

// A cubic Bezier that starts fast and ends flat. The curve is built on the first call and only
// read afterwards; clamping keeps an overshooting progress at the end values.
double easeOut(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double easeOutCubic(double t)
{
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

// A soft disc: a radial fade standing for a blurred circle.
void softDisc(QPainter* p, QPointF centre, double radius, double sigma, const QColor& colour)
{
    // The fade straddles the nominal edge: full colour up to radius - sigma, nothing at radius + 2
    // sigma. Radius 6 with sigma 3 gives an outer radius of 12 and a solid stop at 0.25. The `max`
    // keeps the stop valid when sigma exceeds the radius.
    const double outer = radius + 2 * sigma;
    QRadialGradient g(centre, outer);
    g.setColorAt(0, colour);
    g.setColorAt(std::max(0.0, (radius - sigma) / outer), colour);
    g.setColorAt(1, faded(colour, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawEllipse(centre, outer, outer);
}

void twinkle(QPainter* p, QSizeF size, double t, QPointF at, double radius, double phase)
{
    // Alpha swings between 0.35 and 1, twice per loop. The phase is a fraction of one swing and
    // keeps the stars out of step; `at` is a fraction of the box, not pixels.
    const double a = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(2 * kPi * (2 * t + phase)));
    drawStar(p, QPointF(at.x() * size.width(), at.y() * size.height()), radius, white(a));
}

void paintPass(QPainter* p, QSizeF size, double t)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    drawRays(p, c, std::max(size.width(), size.height()), t, 0.1, 14);

    const double r = 62 + 8 * (0.5 + 0.5 * std::sin(2 * kPi * t));
    QRadialGradient glow(c, r);
    glow.setColorAt(0, white(0.45));
    glow.setColorAt(1, white(0));
    p->setPen(Qt::NoPen);
    p->setBrush(glow);
    p->drawEllipse(c, r, r);

    p->save();
    p->translate(c);
    p->rotate(-0.32 * 180 / kPi);
    QPen dash(white(0.5), 1.4);
    // QPainter measures dash pattern and offset in pen widths, hence the divisions by 1.4: 6 px
    // drawn, 6 px open. The offset covers 12 px per loop, exactly one pattern.
    dash.setDashPattern({6 / 1.4, 6 / 1.4});
    dash.setDashOffset(-12 * t / 1.4);
    p->setPen(dash);
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QPointF(0, 0), 32, 84);
    // Two dots half a turn apart, placed with the ellipse's own radii inside the rotated frame, so
    // they stay on the dashed orbit. `softDisc` leaves its gradient as the brush, so white has to
    // be set again for each dot.
    for (double a : {2 * kPi * t, 2 * kPi * (t + 0.5)}) {
        const QPointF dot(32 * std::cos(a), 84 * std::sin(a));
        softDisc(p, dot, 6, 3, white(0.35));
        p->setBrush(Qt::white);
        p->drawEllipse(dot, 3, 3);
    }
    p->restore();

    twinkle(p, size, t, {0.14, 0.28}, 7, 0);
    twinkle(p, size, t, {0.86, 0.22}, 9, 0.35);
    twinkle(p, size, t, {0.22, 0.78}, 5, 0.6);
    twinkle(p, size, t, {0.8, 0.74}, 6, 0.15);
}

void avatar(QPainter* p, QPointF at, const QColor& colour)
{
    softDisc(p, at + QPointF(0, 3), 26, 4, QColor(0, 0, 0, 38));
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawEllipse(at, 26, 26);
    p->save();
    QPainterPath clip;
    clip.addEllipse(at, 23, 23);
    // The 23 px clip leaves a 3 px white ring of the disc and cuts off the shoulders, which reach
    // 38 px below the centre. It replaces the banner clip set in `paint`, so the save and restore
    // around it are needed.
    p->setClipPath(clip);
    p->setBrush(colour);
    p->drawEllipse(at + QPointF(0, -5.72), 8.84, 8.84);
    p->drawEllipse(at + QPointF(0, 18.72), 14.3, 19.5);
    p->restore();
}

void paintInvite(QPainter* p, QSizeF size, double t)
{
    const double w = size.width();
    const double h = size.height();
    const QPointF left(0.2 * w, 0.66 * h);
    const QPointF right(0.8 * w, 0.66 * h);
    const QPointF top(0.5 * w, 0.36 * h);

    drawRays(p, top, std::max(w, h), t, 0.08, 12);
    QRadialGradient gold(top, 70);
    gold.setColorAt(0, faded(QColor::fromRgba(0xFFFBBF24), 0.5));
    gold.setColorAt(1, faded(QColor::fromRgba(0xFFFBBF24), 0));
    p->setPen(Qt::NoPen);
    p->setBrush(gold);
    p->drawEllipse(top, 70, 70);

    QPainterPath arc;
    arc.moveTo(left + QPointF(0, -30));
    // The middle point is a control point, not on the curve: the arc peaks halfway between it and
    // the ends, at 0.51 h - 35.
    arc.quadTo(top + QPointF(0, -40), right + QPointF(0, -30));
    QPen dash(white(0.7), 2, Qt::SolidLine, Qt::RoundCap);
    dash.setDashPattern({5 / 2.0, 7 / 2.0});
    // The pattern is 12 px long, so 24 px per loop is two whole patterns; the negative offset
    // moves the dashes from left to right.
    dash.setDashOffset(-std::fmod(24 * t, 12) / 2.0);
    p->setPen(dash);
    p->setBrush(Qt::NoBrush);
    p->drawPath(arc);

    avatar(p, left, QColor::fromRgba(0xFF6366F1));
    avatar(p, right, QColor::fromRgba(0xFFEC4899));

    const QPointF plus = right + QPointF(18, -18);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor::fromRgba(0xFFFBBF24));
    p->drawEllipse(plus, 9, 9);
    p->setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(plus + QPointF(-4, 0), plus + QPointF(4, 0));
    p->drawLine(plus + QPointF(0, -4), plus + QPointF(0, 4));

    twinkle(p, size, t, {0.1, 0.22}, 6, 0);
    twinkle(p, size, t, {0.9, 0.3}, 8, 0.4);
    twinkle(p, size, t, {0.36, 0.88}, 5, 0.7);
    twinkle(p, size, t, {0.66, 0.12}, 5, 0.2);
}

void paintStepLine(QPainter* p, QSizeF size, int n, const QColor& colour)
{
    if (n <= 0)
        return;
    const double w = size.width();
    p->setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Each step owns a column of width w / n, and the dashes run between the first and last column
    // centres with 16 px kept free at both. For w = 300 and n = 3 they start at 66 and stop before
    // 234. A single step draws nothing, as the start lies past the end.
    for (double x = w / (2 * n) + 16; x < w - w / (2 * n) - 16; x += 7)
        p->drawLine(QPointF(x, 14), QPointF(x + 3, 14));
}

}  // namespace

// The invite form ignores the tier. The button label's colour is the same on both palettes.
LinePermissionColours linePermissionColours(bool invite, int tier, bool dark)
{
    if (invite)
        return {QColor::fromRgba(0xFF9333EA), dark ? QColor::fromRgba(0xFFC084FC) : QColor::fromRgba(0xFF4338CA),
                QelGradients::accent(), Qt::white};
    return {tierAccent(tier, dark), tierAccentText(tier, dark), tierGradient(tier),
            tier == 2 ? QColor(Qt::white) : QColor::fromRgba(0xFF111827)};
}

QColor LinePermissionLook::stripFill() const
{
    return m_dark ? white(0.04) : faded(accent(), 0.05);
}

double linePermissionHeroScale(double progress)
{
    // The segment bounds below apply to eased time, so the 1.15 peak comes before 35 % of the real
    // progress.
    const double t = easeOut(progress);
    // Weights 35, 20, 15, 30 of the whole.
    if (t < 0.35)
        return 1.15 * t / 0.35;
    // Each segment starts at the value the previous one ended on. Eased time 0.45 is halfway down:
    // 1.15 - 0.2 * 0.5 = 1.05.
    if (t < 0.55)
        return 1.15 + (0.95 - 1.15) * (t - 0.35) / 0.2;
    if (t < 0.7)
        return 0.95 + (1.0 - 0.95) * (t - 0.55) / 0.15;
    return 1.0;
}

double linePermissionContentIn(double progress) { return easeOutCubic((progress - 0.25) / 0.5); }

double linePermissionLockAngle(double progress)
{
    // Zero until progress 0.6, so the lock rests at first. At 0.65, v is 0.125 and the angle is
    // 0.707 * 0.35 * 0.875, about 0.22 radians or 12 degrees.
    const double v = std::clamp((progress - 0.6) / 0.4, 0.0, 1.0);
    return std::sin(6 * kPi * v) * 0.35 * (1 - v);
}

LinePermissionArt::LinePermissionArt(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LinePermissionArt::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit changed();
    update();
}

void LinePermissionArt::setLoop(double loop)
{
    if (loop == m_loop)
        return;
    m_loop = loop;
    emit changed();
    // The step line does not use the loop, so a tick costs it no repaint; a later change of kind
    // repaints with the stored value.
    if (m_kind != Kind::StepLine)
        update();
}

void LinePermissionArt::setSteps(int steps)
{
    if (steps == m_steps)
        return;
    m_steps = steps;
    emit changed();
    update();
}

void LinePermissionArt::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    emit changed();
    update();
}

void LinePermissionArt::setTopRadius(double radius)
{
    if (radius == m_topRadius)
        return;
    m_topRadius = radius;
    emit changed();
    update();
}

void LinePermissionArt::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QSizeF size = boundingRect().size();
    if (m_topRadius > 0) {
        // The rays reach every corner of the box: past the banner's round
        // corners they would lie over the card's edge as a square patch.
        QPainterPath banner;
        // The rectangle is taller than the box by one radius, which pushes its rounded bottom
        // corners below the visible area: only the top corners are cut.
        banner.addRoundedRect(QRectF(0, 0, size.width(), size.height() + m_topRadius), m_topRadius, m_topRadius);
        painter->setClipPath(banner);
    }
    switch (m_kind) {
    case Kind::PassHeader:
        paintPass(painter, size, m_loop);
        break;
    case Kind::InviteHeader:
        paintInvite(painter, size, m_loop);
        break;
    case Kind::StepLine:
        paintStepLine(painter, size, m_steps, m_colour);
        break;
    }
}

void LinePermissionIntro::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit changed();
}

double LinePermissionIntro::lockAngle() const { return linePermissionLockAngle(m_progress) * 180 / kPi; }

}  // namespace qel

#include "moc_line_permission_art.cpp"
