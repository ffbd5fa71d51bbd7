/*
 * Computes the launch scene from phase, time and disc size, then paints it from those values. The
 * value functions keep no state, so the same arguments give the same picture and time may jump or
 * run backwards. paintSky asks streaks, sparkles and ground for lists in disc coordinates and
 * draws them in that order, the ground over the rest. paintRocket gathers three chevrons and hands
 * them to the shared rocket shape, while paintArc needs only its box.
 */
#include "feature/home/rocket_scene.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

namespace qel::rocket {

namespace {

constexpr double kRocketPi = std::numbers::pi;
const QColor kIndigo = QColor::fromRgba(0xFF6366F1);
const QColor kViolet = QColor::fromRgba(0xFF9333EA);
const QColor kTeal = QColor::fromRgba(0xFF23D6C8);

// Scales the colour's own alpha instead of replacing it: 0.4 on a colour that is already half
// transparent gives about 0.2.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(std::clamp(a, 0.0, 1.0) * c.alphaF());
    return c;
}

// The fraction of x over period, always in [0, 1).
double cycle(double x, double period)
{
    // fmod keeps the sign of x, so a negative result is moved up by one: -0.15 over 0.45 gives
    // about -0.33, which becomes 0.67.
    const double v = std::fmod(x / period, 1.0);
    return v < 0 ? v + 1 : v;
}

}  // namespace

// The sine is moved from -1..1 to 0..1, so a swell starts at 0.5 when time is 0. Igniting peaks at
// 0.4 s and orbit at 0.75 s, a quarter of their periods.
double pulse(RocketPhase phase, double seconds)
{
    const double theta = 2 * kRocketPi * seconds;
    switch (phase) {
    case RocketPhase::igniting:
        return (std::sin(theta / 1.6) + 1) / 2;
    case RocketPhase::orbit:
        return (std::sin(theta / 3) + 1) / 2;
    case RocketPhase::idle:
        break;
    }
    return 0;
}

QColor ringColour(RocketPhase phase) { return phase == RocketPhase::orbit ? kTeal : kIndigo; }

QPointF rocketOffset(RocketPhase phase, double seconds)
{
    switch (phase) {
    case RocketPhase::igniting: {
        static constexpr std::array<int, 4> dx{0, -1, 0, 1};
        static constexpr std::array<int, 4> dy{0, 1, 0, -1};
        // The jitter holds each of four positions for 0.12 s; at 0.15 s k is 1 and the offset is
        // (-1, 5). The double remainder keeps the index in 0..3 for negative times too: k = -1
        // gives 3, where a plain % would index before the array.
        const qint64 k = qint64(std::floor(seconds / 0.12));
        const int i = int(((k % 4) + 4) % 4);
        return QPointF(dx[i], 4 + dy[i]);
    }
    case RocketPhase::orbit:
        // Negative y is up: the rocket floats between 0 and 6 above its middle position, highest
        // at 0.75 s.
        return QPointF(0, -3 - 3 * std::sin(2 * kRocketPi * seconds / 3));
    case RocketPhase::idle:
        break;
    }
    return QPointF(0, 10);
}

Chevron chevron(RocketPhase phase, double seconds, int index)
{
    switch (phase) {
    case RocketPhase::igniting: {
        // Each chevron lags the one before by 0.15 s, a third of the 0.45 s period, so the three
        // are evenly spread. Over one period the first value runs from -3 to 5, while the alpha
        // climbs from 0.2 to 1 at the half and falls back to 0.2.
        const double m = cycle(seconds - 0.15 * index, 0.45);
        const double a = m < 0.5 ? 0.2 + 1.6 * m : 1 - 1.6 * (m - 0.5);
        return Chevron{8 * m - 3, std::clamp(a, 0.0, 1.0)};
    }
    case RocketPhase::orbit:
        return Chevron{0, 0.9};
    case RocketPhase::idle:
        break;
    }
    return kRestingChevron;
}

QList<Streak> streaks(RocketPhase phase, double seconds, QSizeF disc)
{
    if (phase == RocketPhase::idle)
        return {};
    static constexpr std::array<double, 4> xs{0.18, 0.3, 0.72, 0.84};
    static constexpr std::array<double, 4> offsets{0, 0.35, 0.15, 0.55};
    const double length = 0.3 * disc.height();
    const double period = phase == RocketPhase::igniting ? 0.5 : 1.6;
    QList<Streak> out;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double m = cycle(seconds + offsets[i], period);
        // The top runs from one streak length above the disc to its lower edge, so the jump back
        // to the start happens out of sight. In a disc 200 high the length is 60 and the top goes
        // from -60 through 70 at half time to 200.
        out << Streak{xs[i] * disc.width(), m * (disc.height() + length) - length, length};
    }
    return out;
}

QList<Sparkle> sparkles(RocketPhase phase, double seconds, QSizeF disc)
{
    struct Place {
        double x, y, size, offset;
    };
    static constexpr std::array<Place, 3> places{{{0.2, 0.24, 5, 0}, {0.78, 0.18, 7, 0.8}, {0.82, 0.44, 5, 1.4}}};
    QList<Sparkle> out;
    for (const Place& p : places) {
        // k swings between 0 and 1, which gives 0.7 to 1.1 times the listed size and an alpha of
        // 0.25 to 0.85. At rest a fixed 0.6 keeps the sparkles still at 0.94 times their size and
        // an alpha of 0.61.
        const double k =
            phase == RocketPhase::idle ? 0.6 : (std::sin(2 * kRocketPi * (seconds + p.offset) / 1.8) + 1) / 2;
        out << Sparkle{QPointF(p.x * disc.width(), p.y * disc.height()), p.size * (0.7 + 0.4 * k), 0.25 + 0.6 * k};
    }
    return out;
}

QList<GroundCircle> ground(RocketPhase phase, QSizeF disc)
{
    if (phase == RocketPhase::orbit)
        return {};
    // Igniting lowers both hills by 5 % of the disc's height and fades them to 80 %: the first top
    // goes from 0.68 to 0.73 and its fill from 0.06 to 0.048.
    const double e = phase == RocketPhase::igniting ? 0.2 : 0;
    const double f = 1 - e;
    return {GroundCircle{1.41 * disc.width(), (0.68 + 0.25 * e) * disc.height(), 0.06 * f, 0.22 * f},
            GroundCircle{1.92 * disc.width(), (0.78 + 0.25 * e) * disc.height(), 0.06 * f, 0.22 * f}};
}

void paintRocket(QPainter* painter, const QRectF& box, RocketPhase phase, double seconds)
{
    std::array<Chevron, 3> exhaust;
    for (int i = 0; i < 3; ++i)
        exhaust[i] = chevron(phase, seconds, i);
    paintRocketShape(painter, box, phase == RocketPhase::orbit, exhaust);
}

void paintSky(QPainter* painter, const QRectF& box, RocketPhase phase, double seconds)
{
    const QSizeF disc = box.size();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // From here on the disc's corner is the origin, as the value functions expect.
    painter->translate(box.topLeft());
    painter->setPen(Qt::NoPen);

    const double peak = phase == RocketPhase::igniting ? 0.55 : 0.33;
    for (const Streak& s : streaks(phase, seconds, disc)) {
        const QRectF r(s.x - 1.5, s.top, 3, s.length);
        // Clear at the top and brightest at the bottom, so a falling streak trails its tail above
        // it.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, withAlpha(Qt::white, 0));
        g.setColorAt(1, withAlpha(Qt::white, peak));
        painter->setBrush(g);
        painter->drawRoundedRect(r, 2, 2);
    }

    for (const Sparkle& s : sparkles(phase, seconds, disc)) {
        const double r = s.radius;
        // The inner corners lie close to the centre, which pinches the outline into a star with
        // four points.
        const double c = 0.24 * r;
        const QPointF o = s.centre;
        QPainterPath star;
        star.moveTo(o + QPointF(0, -r));
        star.lineTo(o + QPointF(c, -c));
        star.lineTo(o + QPointF(r, 0));
        star.lineTo(o + QPointF(c, c));
        star.lineTo(o + QPointF(0, r));
        star.lineTo(o + QPointF(-c, c));
        star.lineTo(o + QPointF(-r, 0));
        star.lineTo(o + QPointF(-c, -c));
        star.closeSubpath();
        painter->fillPath(star, withAlpha(Qt::white, s.alpha));
    }

    for (const GroundCircle& g : ground(phase, disc)) {
        // The circles are wider than the disc, so the left edge is negative: 282 in a disc of 200
        // starts at -41. Only a crown shows once the caller clips to the disc.
        const QRectF r((disc.width() - g.diameter) / 2, g.top, g.diameter, g.diameter);
        painter->setBrush(withAlpha(Qt::white, g.fillAlpha));
        // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
        painter->setPen(QPen(withAlpha(Qt::white, g.lineAlpha), 0));
        painter->drawEllipse(r);
    }
    painter->restore();
}

void paintArc(QPainter* painter, const QRectF& box)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Clockwise from the top over 126°, shading from indigo to violet at 40 %.
    // The conical gradient runs the other way round from its start angle.
    QConicalGradient g(box.center(), 90);
    g.setColorAt(0, kIndigo);
    // 126° is 0.35 of a turn. The arc goes clockwise from the top, against the gradient, so it
    // covers the stops from 1 down to 0.65 and its far end meets violet.
    g.setColorAt(1 - 0.35, withAlpha(kViolet, 0.4));
    g.setColorAt(1, kIndigo);
    QPen pen(QBrush(g), 3, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree and takes a negative span as clockwise. The inset
    // is half the pen's width, so the stroke stays within the box.
    painter->drawArc(box.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -126 * 16);
    painter->restore();
}

}  // namespace qel::rocket
