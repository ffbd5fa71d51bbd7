/*
 * Turns what a SplashMoment says about one instant into QPainter calls, for a sky that fills its
 * item and a branding block laid out in 200 by 80 units. A changed time field requests a repaint,
 * and paint() then asks the moment afresh, so nothing but the loaded SVG renderers lasts from
 * frame to frame. An empty optional from the moment means that the shape is left out. Branding
 * passes through drawLayer() in the order mark, word, tag, which keeps each layer's exit movement
 * and painter changes to itself.
 */
#include "feature/splash/splash_painters.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cmath>

namespace qel {

namespace {

constexpr double kBoxWidth = 200;
constexpr double kBoxHeight = 80;

// A name that cannot be loaded still gives a renderer object, only an invalid one, which
// drawImage() then skips.
std::unique_ptr<QSvgRenderer> image(const char* name)
{
    return std::make_unique<QSvgRenderer>(QStringLiteral(":/qel/assets/splash/%1.svg").arg(QLatin1String(name)));
}

QColor white(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Stretches each picture over the whole branding box, so the layers line up without offsets of
// their own.
void drawImage(QPainter* p, QSvgRenderer* r)
{
    if (r && r->isValid())
        r->render(p, QRectF(0, 0, kBoxWidth, kBoxHeight));
}

}  // namespace

SplashMomentItem::SplashMomentItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SplashMomentItem::set(double& field, double v)
{
    // NaN never equals itself, so without the second test a repeated NaN would signal and repaint
    // every time. Two infinite times do compare equal.
    if (field == v || (std::isnan(field) && std::isnan(v)))
        return;
    field = v;
    emit momentChanged();
    update();
}

void SplashSky::paint(QPainter* p)
{
    const double w = width();
    const double h = height();
    const QPointF centre(w / 2, h / 2);
    p->setRenderHint(QPainter::Antialiasing);

    for (const auto& ring : moment().rings()) {
        if (!ring)
            continue;
        p->setPen(QPen(white(ring->opacity), 2));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(centre, ring->radius, ring->radius);
    }
    // The ring pen, or the painter's default one, would otherwise outline the filled shapes below.
    p->setPen(Qt::NoPen);
    if (const auto trail = moment().trail(w, h)) {
        QLinearGradient g(trail->first.topLeft(), trail->first.bottomLeft());
        g.setColorAt(0, white(trail->second));
        g.setColorAt(1, white(0));
        p->setBrush(g);
        p->drawRoundedRect(trail->first, 3, 3);
    }
    for (const auto& streak : moment().streaks(w, h)) {
        if (!streak)
            continue;
        // The reverse of the trail: clear at the top and strongest at the lower end.
        QLinearGradient g(streak->rect.topLeft(), streak->rect.bottomLeft());
        g.setColorAt(0, white(0));
        g.setColorAt(1, white(streak->opacity));
        p->setBrush(g);
        p->drawRoundedRect(streak->rect, 1, 1);
    }
}

SplashBranding::SplashBranding(QQuickItem* parent)
    : SplashMomentItem(parent), m_mark(image("splash_branding_mark")), m_word(image("splash_branding_word")),
      m_tag(image("splash_branding_tag")), m_glow(image("splash_branding_glow")),
      m_highlights{image("splash_branding_hl0"), image("splash_branding_hl1"), image("splash_branding_hl2")}
{
    setImplicitSize(kBoxWidth, kBoxHeight);
}

SplashBranding::~SplashBranding() = default;

void SplashBranding::drawLayer(QPainter* p, int layer, const std::function<void(QPainter*)>& draw) const
{
    // With q at 0.25 the layer sits 2 units lower at 75% of its opacity; at 1 it is not drawn at
    // all. The save and restore also undo whatever transform, clip or opacity the draw callback
    // leaves behind.
    const double q = moment().leave(layer);
    if (q >= 1)
        return;
    p->save();
    if (q > 0) {
        p->translate(0, 8 * q);
        p->setOpacity(p->opacity() * (1 - q));
    }
    draw(p);
    p->restore();
}

void SplashBranding::paint(QPainter* p)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // The smaller ratio keeps the box's proportions, and the rest becomes equal margins. An item
    // of 400 by 100 gives a scale of 1.25, a block 250 wide and 75 free on either side.
    const double scale = std::min(width() / kBoxWidth, height() / kBoxHeight);
    p->translate((width() - kBoxWidth * scale) / 2, (height() - kBoxHeight * scale) / 2);
    p->scale(scale, scale);

    // The mark, with one pop and one sheen across its square.
    drawLayer(p, 0, [&](QPainter* p) {
        const QPointF c = kSplashMarkRect.center();
        const double s = moment().markScale();
        // Moving the centre to the origin and back makes the scale grow from the middle of the
        // mark, not from the corner of the box.
        p->translate(c);
        p->scale(s, s);
        p->translate(-c);
        drawImage(p, m_mark.get());
        if (const auto sheen = moment().sheen()) {
            QPainterPath clip;
            clip.addRoundedRect(kSplashMarkRect, 8, 8);
            // Set before the band's own translate and shear, so the rounded square stays with the
            // mark while the band moves through it.
            p->setClipPath(clip);
            // The band is 14 wide about this point. Progress 0 puts it at 40.75 and progress 1 at
            // 100.75, both clear of the square, which spans 53.75 to 81.75, even with the slant
            // added.
            p->translate(40.75 + 60 * *sheen, c.y());
            p->setTransform(QTransform().shear(std::tan(-0.349), 0), true);
            const QRectF band(-7, -24, 14, 48);
            QLinearGradient g(band.topLeft(), band.topRight());
            g.setColorAt(0, white(0));
            g.setColorAt(0.5, white(0.75));
            g.setColorAt(1, white(0));
            p->fillRect(band, g);
        }
    });

    // The word mark, with the glow let through a moving band.
    drawLayer(p, 1, [&](QPainter* p) {
        drawImage(p, m_word.get());
        const auto sweep = moment().glowSweep();
        if (!sweep || !m_glow->isValid())
            return;
        // Sizes the buffer in device pixels so the glow stays sharp: a scale of 1.25 on a display
        // ratio of 2 gives 500 by 200.
        const double dpr = std::max(1.0, p->device()->devicePixelRatioF()) * scale;
        QImage glow(QSize(int(std::ceil(kBoxWidth * dpr)), int(std::ceil(kBoxHeight * dpr))),
                    QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, which would show through around the glow.
        glow.fill(Qt::transparent);
        {
            QPainter g(&glow);
            g.setRenderHint(QPainter::Antialiasing);
            g.scale(dpr, dpr);
            drawImage(&g, m_glow.get());
            // From alignment (-1, -0.27) to (1, 0.27) of the box.
            QLinearGradient mask(QPointF(0, kBoxHeight * (1 - 0.27) / 2), QPointF(kBoxWidth, kBoxHeight * (1 + 0.27) / 2));
            // Gradient stops must lie in 0..1, hence the clamping near the ends. A sweep of 0.5
            // lights the stretch from 0.32 to 0.68, brightest in the middle.
            mask.setColorAt(splashClamp(*sweep - 0.18), QColor(255, 255, 255, 0));
            mask.setColorAt(splashClamp(*sweep), QColor(255, 255, 255, 255));
            mask.setColorAt(splashClamp(*sweep + 0.18), QColor(255, 255, 255, 0));
            // Keeps the glow only as far as the mask is opaque. Used directly on p it would also
            // cut into the word mark already drawn, which is why the glow has its own image.
            g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            g.fillRect(QRectF(0, 0, kBoxWidth, kBoxHeight), mask);
        }
        p->drawImage(QRectF(0, 0, kBoxWidth, kBoxHeight), glow);
    });

    // The tag line and its three highlights.
    drawLayer(p, 2, [&](QPainter* p) {
        drawImage(p, m_tag.get());
        for (int i = 0; i < 3; ++i) {
            const double o = moment().highlight(i);
            if (o <= 0)
                continue;
            p->save();
            // Multiplies with the layer's fade: a highlight of 0.5 in a layer at 0.75 is drawn at
            // 0.375. The restore stops one highlight from dimming the next.
            p->setOpacity(p->opacity() * std::min(1.0, o));
            drawImage(p, m_highlights[i].get());
            p->restore();
        }
    });
}

}  // namespace qel

#include "moc_splash_painters.cpp"
