/*
 * Crops a picture to a smooth-edged circle, with an optional disc beneath and ring above, and
 * keeps the result for reuse. The setters store a change, emit their signal and then call
 * changedPicture() of the base class. pictureKey() names the look, and paintPicture() copies out
 * what circle() returns. circle() looks in one cache shared by all items, keyed by look and pixel
 * size, and decodes the file only when nothing is found there.
 */
#include "core/ui/circle_image.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <algorithm>

namespace qel {

namespace {

// A local path for qrc: and file: addresses; empty for anything else.
QString localPath(const QUrl& url)
{
    // "qrc:/flags/a.svg" becomes ":/flags/a.svg", the form in which QFile, QImage and QSvgRenderer
    // open resources.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    return {};
}

// Round pictures already drawn, by file and pixel size: a list shows the same
// few flags on many rows, and each is decoded once and shared by them all.
QCache<QString, QImage>& drawnCircles()
{
    // The limit counts bytes, as the insert in circle() passes them: a 68x68 picture costs 18496,
    // so about 900 of them fit.
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    return cache;
}

}  // namespace

CircleImage::CircleImage(QQuickItem* parent) : SharedPicture(parent) {}

void CircleImage::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_path = localPath(source);
    // Settled before the signal, because ready notifies through sourceChanged too.
    m_ready = !m_path.isEmpty() && QFile::exists(m_path);
    emit sourceChanged();
    changedPicture();
}

template <typename T>
void CircleImage::setFrame(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    emit frameChanged();
    changedPicture();
}

void CircleImage::setDiscColor(const QColor& color) { setFrame(m_discColor, color); }
void CircleImage::setRingColor(const QColor& color) { setFrame(m_ringColor, color); }
void CircleImage::setRingWidth(qreal width) { setFrame(m_ringWidth, width); }

QString CircleImage::pictureKey() const
{
    if (!m_ready)
        return {};
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
    QString key = QLatin1String("circle:") + m_path;
    // Whatever changes the drawing must be in the key, or a cached picture of another look is
    // returned. An invisible disc or ring is left out, so looks that differ only there share one
    // picture.
    if (m_discColor.alpha() > 0)
        key += QLatin1String("/d") + m_discColor.name(QColor::HexArgb);
    if (m_ringWidth > 0 && m_ringColor.alpha() > 0)
        key += QLatin1String("/r") + QString::number(m_ringWidth * dpr) + m_ringColor.name(QColor::HexArgb);
    return key;
}

void CircleImage::paintPicture(QPainter* painter, QSize pixels, qreal dpr) const
{
    painter->drawImage(QPointF(0, 0), circle(pixels, dpr));
}

QImage CircleImage::circle(QSize pixels, qreal dpr) const
{
    const QString key = pictureKey() + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x') +
                        QString::number(pixels.height());
    if (const QImage* drawn = drawnCircles().object(key))
        return *drawn;

    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger scale covers the square and the overflow is centred: 40x30 into 68x68 scales by
    // 2.27 to about 90.7x68, placed at x = -11.3.
    const auto cropInto = [&](QSizeF natural) {
        const qreal scale = std::max(pixels.width() / natural.width(), pixels.height() / natural.height());
        const QSizeF drawn = natural * scale;
        return QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn);
    };
    if (m_path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(m_path);
        if (svg.isValid() && !svg.defaultSize().isEmpty())
            svg.render(&p, cropInto(svg.defaultSize()));
    } else {
        const QImage image(m_path);
        if (!image.isNull())
            p.drawImage(cropInto(image.size()), image);
    }
    p.end();

    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter round(&out);
    round.setRenderHint(QPainter::Antialiasing);
    round.setPen(Qt::NoPen);
    const QRectF disc(0, 0, pixels.width(), pixels.height());
    if (m_discColor.alpha() > 0) {
        round.setBrush(m_discColor);
        round.drawEllipse(disc);
    }
    // The picture serves as a brush, so antialiasing smooths the circle's edge as it does for a
    // plain fill.
    round.setBrush(QBrush(picture));
    round.drawEllipse(disc);
    // The ring lies inside the rim, as a rectangle's border does.
    const qreal ring = m_ringWidth * dpr;
    if (ring > 0 && m_ringColor.alpha() > 0) {
        round.setBrush(Qt::NoBrush);
        round.setPen(QPen(m_ringColor, ring));
        round.drawEllipse(disc.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
    round.end();
    // The cache owns the new image and may delete it at once if it costs more than the limit, so
    // the local copy is what gets returned.
    drawnCircles().insert(key, new QImage(out), qMax<qsizetype>(1, out.sizeInBytes()));
    return out;
}

}  // namespace qel

#include "moc_circle_image.cpp"
