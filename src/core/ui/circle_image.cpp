#include "core/ui/circle_image.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <algorithm>

namespace qel {

namespace {

// A local path for qrc: and file: addresses; empty for anything else.
QString localPath(const QUrl& url)
{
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
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    return cache;
}

}  // namespace

CircleImage::CircleImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void CircleImage::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_path = localPath(source);
    m_ready = !m_path.isEmpty() && QFile::exists(m_path);
    emit sourceChanged();
    update();
}

QImage CircleImage::render(QSize pixels) const
{
    const QString key = m_path + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x') +
                        QString::number(pixels.height());
    if (const QImage* drawn = drawnCircles().object(key))
        return *drawn;

    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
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
    round.setBrush(QBrush(picture));
    round.drawEllipse(QRectF(0, 0, pixels.width(), pixels.height()));
    round.end();
    drawnCircles().insert(key, new QImage(out), qMax<qsizetype>(1, out.sizeInBytes()));
    return out;
}

void CircleImage::paint(QPainter* painter)
{
    if (!m_ready || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage picture = render(QSize(qCeil(width() * dpr), qCeil(height() * dpr)));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), picture);
}

}  // namespace qel

#include "moc_circle_image.cpp"
