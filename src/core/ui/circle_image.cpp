#include "core/ui/circle_image.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QPen>
#include <QHash>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSvgRenderer>
#include <algorithm>
#include <functional>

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

// The textures of the pictures drawn in each window, by file and pixel
// size. They live with the window's scene graph: made on its render thread
// and all dropped there when the graph goes; the textures stay while the
// window does, a few kilobytes per country shown.
QSGTexture* circleTexture(QQuickWindow* window, const QString& key, const std::function<QImage()>& draw)
{
    static QHash<QQuickWindow*, QHash<QString, QSGTexture*>> perWindow;
    auto found = perWindow.find(window);
    if (found == perWindow.end()) {
        found = perWindow.insert(window, {});
        QObject::connect(
            window, &QQuickWindow::sceneGraphInvalidated, window,
            [window] {
                QHash<QString, QSGTexture*>& textures = perWindow[window];
                qDeleteAll(textures);
                textures.clear();
            },
            Qt::DirectConnection);
        QObject::connect(window, &QObject::destroyed, [window] { perWindow.remove(window); });
    }
    if (QSGTexture* made = found->value(key))
        return made;
    QSGTexture* made = window->createTextureFromImage(draw());
    if (made)
        found->insert(key, made);
    return made;
}

}  // namespace

CircleImage::CircleImage(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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

template <typename T>
void CircleImage::setFrame(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    emit frameChanged();
    update();
}

void CircleImage::setDiscColor(const QColor& color) { setFrame(m_discColor, color); }
void CircleImage::setRingColor(const QColor& color) { setFrame(m_ringColor, color); }
void CircleImage::setRingWidth(qreal width) { setFrame(m_ringWidth, width); }

QString CircleImage::keyOf(QSize pixels, qreal dpr) const
{
    QString key = m_path + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x') +
                  QString::number(pixels.height());
    if (m_discColor.alpha() > 0)
        key += QLatin1String("/d") + m_discColor.name(QColor::HexArgb);
    if (m_ringWidth > 0 && m_ringColor.alpha() > 0)
        key += QLatin1String("/r") + QString::number(m_ringWidth * dpr) + m_ringColor.name(QColor::HexArgb);
    return key;
}

QImage CircleImage::render(const QString& key, QSize pixels, qreal dpr) const
{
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
    const QRectF disc(0, 0, pixels.width(), pixels.height());
    if (m_discColor.alpha() > 0) {
        round.setBrush(m_discColor);
        round.drawEllipse(disc);
    }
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
    drawnCircles().insert(key, new QImage(out), qMax<qsizetype>(1, out.sizeInBytes()));
    return out;
}

QSGNode* CircleImage::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    QQuickWindow* shown = window();
    if (!m_ready || width() <= 0 || height() <= 0 || !shown) {
        delete node;
        return nullptr;
    }
    const qreal dpr = shown->effectiveDevicePixelRatio();
    const QSize pixels(qCeil(width() * dpr), qCeil(height() * dpr));
    const QString key = keyOf(pixels, dpr);
    QSGTexture* texture = circleTexture(shown, key, [&] { return render(key, pixels, dpr); });
    if (!texture) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = shown->createImageNode();
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(texture);
    node->setRect(boundingRect());
    return node;
}

}  // namespace qel

#include "moc_circle_image.cpp"
