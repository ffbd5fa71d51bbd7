/*
 * Draws the rocket in two layers: a still part, rendered once and cached by size, pixel ratio and
 * window colour, and three exhaust chevrons stroked afresh on each call. paintRocketShape works
 * out the pixel ratio, fetches the still image from staticRocket, places it so that its padding
 * falls outside the box, then strokes the chevrons in grid units. BrandRocket hands the same
 * routine a resting exhaust and lets SharedPicture keep the result as a texture.
 */
#include "core/ui/rocket_drawing.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qel::rocket {

namespace {

const QColor kIndigo = QColor::fromRgba(0xFF6366F1);
const QColor kTeal = QColor::fromRgba(0xFF23D6C8);
const QColor kGreen = QColor::fromRgba(0xFF18C37E);
const QColor kInk = QColor::fromRgba(0xFF111827);
const QColor kStripe = QColor::fromRgba(0xFFE5E7EB);

// Scales the colour's own alpha instead of replacing it. The factor is held to 0..1, so a chevron
// alpha outside that range still gives a valid colour.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(std::clamp(a, 0.0, 1.0) * c.alphaF());
    return c;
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
        // Maps x to 100 - x, so the left fin's tip at (20, 98) gives a right one at (80, 98).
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
    // Sigma 6 gives 5.64, so radius 6 and a window of 13 pixels; three passes then spread by 18
    // pixels, the padding staticRocket leaves at scale 1.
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
                // The row or column is copied first because the loop below overwrites these pixels
                // while the window still needs their old values.
                line[i] = reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
            }
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](int i, int sign) {
                // Pixels beyond the edge add nothing, yet the divisor stays the full span, so they
                // count as transparent.
                if (i < 0 || i >= inner)
                    return;
                const quint32 p = line[i];
                for (int c = 0; c < 4; ++c)
                    sum[c] += sign * int((p >> (8 * c)) & 0xFF);
            };
            // Fills the window around pixel 0; each later step drops one pixel and takes in one,
            // so the cost per pixel does not grow with the radius.
            for (int i = -radius; i <= radius; ++i)
                add(i, 1);
            const int span = 2 * radius + 1;
            for (int i = 0; i < inner; ++i) {
                // All four bytes are averaged alike, which needs premultiplied pixels. Rounding
                // down the same way for each keeps colour at or below alpha.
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
    // Padding goes on both sides: a 100 by 124 box at ratio 2 needs (100 + 36) * 2 = 272 by (124 +
    // 36) * 2 = 320 pixels.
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
    // The painter's block has ended by now, as it must before the pixels are changed directly. The
    // smaller scale sets the sigma, so the spread suits the padding on both axes.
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
        // Fins go first so that the body covers their inner edges.
        p.fillPath(outlines().fins, fin);
        p.fillPath(outlines().body, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(orbit ? kGreen : kIndigo);
        p.drawEllipse(QPointF(50, 38), 8.5, 8.5);
        p.fillPath(outlines().stripe, kStripe);
    }
    // Set only after painting, since the painters above scale by dpr themselves and would
    // otherwise do it twice. From here a 272 by 320 image at ratio 2 draws as 136 by 160.
    image.setDevicePixelRatio(dpr);
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, image);
    return image;
}

}  // namespace

void paintRocketShape(QPainter* painter, const QRectF& box, bool orbit, const std::array<Chevron, 3>& exhaust)
{
    const double sx = box.width() / 100.0;
    const double sy = box.height() / 124.0;
    // Has to match the padding in staticRocket, or the still part would shift against the
    // chevrons.
    const double pad = 6 * 3;
    // Pixels per unit of the box: the device's ratio, and the painter's
    // scale where the caller paints a high-density picture that way.
    const qreal dpr = (painter->device() ? painter->device()->devicePixelRatioF() : 1.0) *
                      std::sqrt(std::abs(painter->worldTransform().determinant()));
    const QImage base = staticRocket(box.size().toSize(), dpr, orbit);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QPointF(box.x() - pad * sx, box.y() - pad * sy), base);

    painter->translate(box.topLeft());
    painter->scale(sx, sy);
    const QColor flame = orbit ? kTeal : QColor(Qt::white);
    // Each chevron is narrower and flatter than the one above: the first spans x 40 to 60 with its
    // tip 6 below its ends, the last 44 to 56 with its tip 4 below.
    for (int i = 0; i < 3; ++i) {
        const Chevron& c = exhaust[i];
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

}  // namespace qel::rocket

namespace qel {

BrandRocket::BrandRocket(QQuickItem* parent) : SharedPicture(parent) {}

QString BrandRocket::pictureKey() const
{
    // Size alone tells these pictures apart, as window colour and exhaust are fixed in
    // paintPicture.
    return QStringLiteral("brandRocket:%1x%2").arg(width()).arg(height());
}

void BrandRocket::paintPicture(QPainter* painter, QSize, qreal pixelRatio) const
{
    // paintRocketShape reads this scale back from the transform: at ratio 2 the determinant is 4
    // and its root 2, so the still image is built at full density.
    painter->scale(pixelRatio, pixelRatio);
    rocket::paintRocketShape(painter, boundingRect(), false,
                             {rocket::kRestingChevron, rocket::kRestingChevron, rocket::kRestingChevron});
}

}  // namespace qel

#include "moc_rocket_drawing.cpp"
