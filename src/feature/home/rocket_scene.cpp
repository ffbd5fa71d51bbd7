#include "feature/home/rocket_scene.h"

#include <QConicalGradient>
#include <QHash>
#include <QImage>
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
const QColor kGreen = QColor::fromRgba(0xFF18C37E);
const QColor kInk = QColor::fromRgba(0xFF111827);
const QColor kStripe = QColor::fromRgba(0xFFE5E7EB);

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(std::clamp(a, 0.0, 1.0) * c.alphaF());
    return c;
}

// The fraction of x over period, always in [0, 1).
double cycle(double x, double period)
{
    const double v = std::fmod(x / period, 1.0);
    return v < 0 ? v + 1 : v;
}

// The outlines, on a 100 by 124 grid; made once.
struct Outlines {
    QPainterPath body;
    QPainterPath fins;
    QPainterPath stripe;
};

const Outlines& outlines()
{
    static const Outlines shapes = [] {
        Outlines o;
        QPainterPath& b = o.body;
        b.moveTo(50, 3);
        b.cubicTo(62, 12, 73, 33, 73, 54);
        b.cubicTo(73, 58, 72.7, 61, 72, 64);
        b.cubicTo(70.2, 73, 66.6, 80.5, 63, 86);
        b.lineTo(37, 86);
        b.cubicTo(33.4, 80.5, 29.8, 73, 28, 64);
        b.cubicTo(27.3, 61, 27, 58, 27, 54);
        b.cubicTo(27, 33, 38, 12, 50, 3);
        b.closeSubpath();

        QPainterPath left;
        left.moveTo(33, 56);
        left.cubicTo(24, 65, 18.5, 80, 20, 98);
        left.cubicTo(25, 91, 31, 85.5, 38, 83);
        left.closeSubpath();
        QTransform mirror;
        mirror.translate(100, 0);
        mirror.scale(-1, 1);
        o.fins = left.united(mirror.map(left));

        QPainterPath& s = o.stripe;
        s.moveTo(50, 50);
        s.lineTo(52.5, 86);
        s.lineTo(50, 104);
        s.lineTo(47.5, 86);
        s.closeSubpath();
        return o;
    }();
    return shapes;
}

// Three box passes approximate a Gaussian blur of the given sigma.
void blur(QImage& image, double sigma)
{
    const int radius = std::max(1, int(std::lround(sigma * 0.94)));
    const int w = image.width();
    const int h = image.height();
    std::vector<quint32> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            for (int i = 0; i < inner; ++i) {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                line[i] = reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
            }
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](int i, int sign) {
                if (i < 0 || i >= inner)
                    return;
                const quint32 p = line[i];
                for (int c = 0; c < 4; ++c)
                    sum[c] += sign * int((p >> (8 * c)) & 0xFF);
            };
            for (int i = -radius; i <= radius; ++i)
                add(i, 1);
            const int span = 2 * radius + 1;
            for (int i = 0; i < inner; ++i) {
                quint32 v = 0;
                for (int c = 0; c < 4; ++c)
                    v |= quint32(sum[c] / span) << (8 * c);
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                reinterpret_cast<quint32*>(image.scanLine(y))[x] = v;
                add(i - radius, -1);
                add(i + radius + 1, 1);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// The parts of the rocket that do not move within a phase, with the blurred
// shadow, drawn once per size (and window colour) and kept.
QImage staticRocket(QSize size, qreal dpr, bool orbit)
{
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2@%3/%4").arg(size.width()).arg(size.height()).arg(dpr).arg(orbit);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The shadow reaches below the body and spreads with its blur: room for it.
    const double pad = 6 * 3;
    const double sx = size.width() / 100.0;
    const double sy = size.height() / 124.0;
    const QSize pixels(int(std::ceil((size.width() + 2 * pad * sx) * dpr)),
                       int(std::ceil((size.height() + 2 * pad * sy) * dpr)));
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(pad * sx, pad * sy);
        p.scale(sx, sy);
        p.translate(0, 6);
        p.fillPath(outlines().body, withAlpha(kInk, 0.22));
    }
    blur(shadow, 6 * std::min(sx, sy) * dpr);

    QImage image = shadow;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(pad * sx, pad * sy);
        p.scale(sx, sy);
        QLinearGradient fin(QPointF(16, 56), QPointF(84, 100));
        fin.setColorAt(0, Qt::white);
        fin.setColorAt(1, withAlpha(Qt::white, 0.55));
        p.fillPath(outlines().fins, fin);
        p.fillPath(outlines().body, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(orbit ? kGreen : kIndigo);
        p.drawEllipse(QPointF(50, 38), 8.5, 8.5);
        p.fillPath(outlines().stripe, kStripe);
    }
    image.setDevicePixelRatio(dpr);
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, image);
    return image;
}

}  // namespace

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
        const qint64 k = qint64(std::floor(seconds / 0.12));
        const int i = int(((k % 4) + 4) % 4);
        return QPointF(dx[i], 4 + dy[i]);
    }
    case RocketPhase::orbit:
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
        const double m = cycle(seconds - 0.15 * index, 0.45);
        const double a = m < 0.5 ? 0.2 + 1.6 * m : 1 - 1.6 * (m - 0.5);
        return Chevron{8 * m - 3, std::clamp(a, 0.0, 1.0)};
    }
    case RocketPhase::orbit:
        return Chevron{0, 0.9};
    case RocketPhase::idle:
        break;
    }
    return Chevron{0, 0.35};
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
    const double e = phase == RocketPhase::igniting ? 0.2 : 0;
    const double f = 1 - e;
    return {GroundCircle{1.41 * disc.width(), (0.68 + 0.25 * e) * disc.height(), 0.06 * f, 0.22 * f},
            GroundCircle{1.92 * disc.width(), (0.78 + 0.25 * e) * disc.height(), 0.06 * f, 0.22 * f}};
}

void paintRocket(QPainter* painter, const QRectF& box, RocketPhase phase, double seconds)
{
    const bool orbit = phase == RocketPhase::orbit;
    const double sx = box.width() / 100.0;
    const double sy = box.height() / 124.0;
    const double pad = 6 * 3;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage base = staticRocket(box.size().toSize(), dpr, orbit);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QPointF(box.x() - pad * sx, box.y() - pad * sy), base);

    painter->translate(box.topLeft());
    painter->scale(sx, sy);
    const QColor flame = orbit ? kTeal : QColor(Qt::white);
    for (int i = 0; i < 3; ++i) {
        const Chevron c = chevron(phase, seconds, i);
        const double h = 10 - 2 * i;
        const double y = 92 + 10 * i + c.drift;
        QPainterPath path;
        path.moveTo(50 - h, y);
        path.lineTo(50, y + 6 - i);
        path.lineTo(50 + h, y);
        QPen pen(withAlpha(flame, c.alpha), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->strokePath(path, pen);
    }
    painter->restore();
}

void paintSky(QPainter* painter, const QRectF& box, RocketPhase phase, double seconds)
{
    const QSizeF disc = box.size();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(box.topLeft());
    painter->setPen(Qt::NoPen);

    const double peak = phase == RocketPhase::igniting ? 0.55 : 0.33;
    for (const Streak& s : streaks(phase, seconds, disc)) {
        const QRectF r(s.x - 1.5, s.top, 3, s.length);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, withAlpha(Qt::white, 0));
        g.setColorAt(1, withAlpha(Qt::white, peak));
        painter->setBrush(g);
        painter->drawRoundedRect(r, 2, 2);
    }

    for (const Sparkle& s : sparkles(phase, seconds, disc)) {
        const double r = s.radius;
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
        const QRectF r((disc.width() - g.diameter) / 2, g.top, g.diameter, g.diameter);
        painter->setBrush(withAlpha(Qt::white, g.fillAlpha));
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
    g.setColorAt(1 - 0.35, withAlpha(kViolet, 0.4));
    g.setColorAt(1, kIndigo);
    QPen pen(QBrush(g), 3, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawArc(box.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -126 * 16);
    painter->restore();
}

void paintOrbit(QPainter* painter, const QRectF& box)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QPointF c = box.center();
    const double radius = box.width() / 2;
    painter->setBrush(withAlpha(kTeal, 0.45));
    for (int i = 0; i < 72; ++i) {
        const double a = 2 * kRocketPi * i / 72;
        painter->drawEllipse(c + QPointF(radius * std::cos(a), radius * std::sin(a)), 0.9, 0.9);
    }
    const QPointF top = c + QPointF(0, -radius);
    // The satellite's glow: a soft disc of radius 9 blurred by 5.
    QRadialGradient glow(top, 9 + 10);
    glow.setColorAt(0, withAlpha(kTeal, 0.35));
    glow.setColorAt(9.0 / 19, withAlpha(kTeal, 0.2));
    glow.setColorAt(1, withAlpha(kTeal, 0));
    painter->setBrush(glow);
    painter->drawEllipse(top, 19, 19);
    painter->setBrush(kTeal);
    painter->drawEllipse(top, 5, 5);
    painter->restore();
}

}  // namespace qel::rocket
