/*
 * Judges whether an ink keeps enough contrast on the part of a gradient band that lies under this
 * item. Follow climbs the parents to the nearest one holding a backdrop picture, takes the band
 * from that picture's source and connects to whatever can move or recolour it. Each such signal,
 * like a new ink, page colour or geometry, leads to check, which maps the item into fractions of
 * the band and compares the lowest contrast found there with the threshold.
 */
#include "core/ui/hero_band_spot.h"

#include "core/ui/backdrop_picture.h"
#include "core/ui/gradient_fill.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// A 4.5:1 ratio is what small text needs to read.
constexpr double kReadable = 4.5;

// Relative luminance, 0 for black to 1 for white: each sRGB channel is made linear before the
// weighted sum.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the two colours does not matter. Black and white give 1.05 / 0.05 = 21, equal
// colours give 1.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The band's colour at t along its gradient over the opaque colour below,
// blended between the stops as the band is drawn (premultiplied).
QColor bandAt(const QGradientStops& stops, qreal t, const QColor& under)
{
    // Stands for any t before the first stop too, as the loop then breaks without touching it. The
    // stops must not be empty.
    QColor c = stops.first().second;
    if (t >= stops.last().first) {
        c = stops.last().second;
    } else {
        for (qsizetype i = 1; i < stops.size(); ++i) {
            if (t > stops[i].first)
                continue;
            // Past this test t lies strictly above the previous stop and not above this one, so
            // the division below cannot be by zero, even with two stops at one position.
            if (t <= stops[i - 1].first)
                break;
            const qreal f = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            const QColor lo = stops[i - 1].second;
            const QColor hi = stops[i].second;
            const qreal a = lo.alphaF() * (1 - f) + hi.alphaF() * f;
            // Colours weigh in by their alpha. Halfway from transparent black to opaque white, a
            // is 0.5 and each channel is 0.5 / 0.5 = 1: half-transparent white, not grey.
            const auto mix = [&](qreal l, qreal h) { return a > 0 ? (l * lo.alphaF() * (1 - f) + h * hi.alphaF() * f) / a : 0.0; };
            c = QColor::fromRgbF(float(mix(lo.redF(), hi.redF())), float(mix(lo.greenF(), hi.greenF())),
                                 float(mix(lo.blueF(), hi.blueF())), float(a));
            break;
        }
    }
    const qreal a = c.alphaF();
    return QColor::fromRgbF(float(c.redF() * a + under.redF() * (1 - a)), float(c.greenF() * a + under.greenF() * (1 - a)),
                            float(c.blueF() * a + under.blueF() * (1 - a)));
}

}  // namespace

// Takes the smallest contrast among the page colour, the two ends of the gradient stretch the box
// covers, and the stops between those ends.
double HeroBandSpot::lowestContrast(const QelGradient& band, const QColor& under, const QColor& ink, const QRectF& box)
{
    if (band.stops.isEmpty())
        return contrast(ink, under);
    const QPointF from(band.x1, band.y1);
    const QPointF along = QPointF(band.x2, band.y2) - from;
    const qreal length2 = QPointF::dotProduct(along, along);
    const QRectF onBand = box.intersected(QRectF(0, 0, 1, 1));
    if (onBand.isEmpty())
        return contrast(ink, under);
    // Where along the gradient the box's part on the band reaches: its
    // corners hold the ends, and between them the colour changes stop by stop.
    const auto tAt = [&](QPointF at) {
        // Projects the point onto the gradient line. From (0,0) to (1,1), the corner (1,0) gives 1
        // / 2 = 0.5. A gradient of no length puts every point at 0.
        return length2 > 0 ? std::clamp(QPointF::dotProduct(at - from, along) / length2, 0.0, 1.0) : 0.0;
    };
    // Starts with the ends swapped, so the first corner sets both.
    qreal lo = 1, hi = 0;
    for (const QPointF at : {onBand.topLeft(), onBand.topRight(), onBand.bottomLeft(), onBand.bottomRight()}) {
        lo = std::min(lo, tAt(at));
        hi = std::max(hi, tAt(at));
    }
    QList<qreal> ts{lo, hi};
    for (const auto& stop : band.stops)
        if (stop.first > lo && stop.first < hi)
            ts << stop.first;
    // The bare page counts as well, since the box may reach past the band.
    double lowest = contrast(ink, under);
    for (qreal t : std::as_const(ts))
        lowest = std::min(lowest, contrast(ink, bandAt(band.stops, t, under)));
    return lowest;
}

HeroBandSpot::HeroBandSpot(QQuickItem* parent) : QQuickItem(parent) {}

// QObject would cut these connections only after this class's members are gone; cutting them here
// keeps follow and check from running on a partly destroyed item.
HeroBandSpot::~HeroBandSpot()
{
    for (const QMetaObject::Connection& c : std::as_const(m_watches))
        disconnect(c);
}

void HeroBandSpot::setInk(const QColor& ink)
{
    if (ink == m_ink)
        return;
    m_ink = ink;
    emit inkChanged();
    check();
}

void HeroBandSpot::setUnder(const QColor& under)
{
    if (under == m_under)
        return;
    m_under = under;
    emit underChanged();
    check();
}

void HeroBandSpot::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        follow();
}

void HeroBandSpot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    check();
}

void HeroBandSpot::follow()
{
    // The old chain is dropped whole before climbing again, otherwise former ancestors would still
    // call in and signals would arrive twice.
    for (const QMetaObject::Connection& c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    m_band = nullptr;
    for (QQuickItem* p = parentItem(); p; p = p->parentItem()) {
        // A new parent anywhere up the chain may lead to another page, so the whole climb is
        // repeated.
        m_watches << connect(p, &QQuickItem::parentChanged, this, &HeroBandSpot::follow);
        // A page background holds the picture of its layers, the band among them.
        if (auto* picture = p->findChild<BackdropPicture*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QQuickItem* layers = picture->source()) {
                for (QQuickItem* layer : layers->childItems())
                    if (layer->objectName() == QLatin1String("heroBand"))
                        m_band = qobject_cast<GradientFill*>(layer);
            }
            if (m_band)
                m_watches << connect(m_band, &GradientFill::gradientChanged, this, &HeroBandSpot::check)
                          << connect(m_band, &QQuickItem::heightChanged, this, &HeroBandSpot::check)
                          << connect(m_band, &QQuickItem::widthChanged, this, &HeroBandSpot::check);
            // The nearest holder of a picture ends the climb, band or not. Its own x and y stay
            // unwatched, because the break comes before those connections.
            break;
        }
        // Moving an item above (a list scrolling) moves this one over the band.
        m_watches << connect(p, &QQuickItem::xChanged, this, &HeroBandSpot::check)
                  << connect(p, &QQuickItem::yChanged, this, &HeroBandSpot::check);
    }
    check();
}

void HeroBandSpot::check()
{
    bool readable = true;
    // With no band, an empty size or an unset colour there is nothing to judge, and the text
    // counts as readable.
    if (m_band && m_band->width() > 0 && m_band->height() > 0 && width() > 0 && height() > 0 && m_ink.isValid() &&
        m_under.isValid()) {
        const QRectF box = mapRectToItem(m_band, QRectF(0, 0, width(), height()));
        // On a band of 400 by 200, a box at (20, 150) sized 100 by 40 becomes (0.05, 0.75) sized
        // 0.25 by 0.2.
        const QRectF fraction(box.x() / m_band->width(), box.y() / m_band->height(), box.width() / m_band->width(),
                              box.height() / m_band->height());
        readable = lowestContrast(m_band->gradient(), m_under, m_ink, fraction) >= kReadable;
    }
    // Scrolling calls this for each move, but bindings hear of it only when the answer flips.
    if (readable == m_readable)
        return;
    m_readable = readable;
    emit readableChanged();
}

}  // namespace qel

#include "moc_hero_band_spot.cpp"
