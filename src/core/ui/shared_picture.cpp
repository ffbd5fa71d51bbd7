#include "core/ui/shared_picture.h"

#include <QMutex>
#include <QQuickWindow>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace qel {

namespace {

// The pictures in use, per window: a node holds its texture, and the texture
// goes with the last node that drew it. Touched only where the scene graph
// is updated (one render thread per window, hence the lock).
using PictureKey = std::pair<QQuickWindow*, QString>;
QMutex g_pictureLock;
std::map<PictureKey, std::weak_ptr<QSGTexture>> g_pictures;
int g_picturesMade = 0;

// A side that is a power of two gives a texture a software renderer samples
// with a program of its own: one more column or row keeps every picture's
// texture of one kind with the kit's other textures.
int awayFromPowerOfTwo(int side) { return (side & (side - 1)) == 0 ? side + 1 : side; }

struct PictureNode : KitTextureNode {
    PictureNode() : KitTextureNode(6) {}
    QString key;
    QRectF box;
    QSizeF used;
};

}  // namespace

KitTextureNode::KitTextureNode(int vertexCount) : geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), vertexCount)
{
    geometry.setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(&geometry);
    setMaterial(&material);
    material.setFiltering(QSGTexture::Linear);
}

SharedPicture::SharedPicture(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &SharedPicture::changedPicture);
    connect(this, &QQuickItem::heightChanged, this, &SharedPicture::changedPicture);
}

int SharedPicture::texturesMade()
{
    QMutexLocker lock(&g_pictureLock);
    return g_picturesMade;
}

QSGNode* SharedPicture::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<PictureNode*>(oldNode);
    const QRectF box = pictureBox();
    const QString look = pictureKey();
    if (box.isEmpty() || look.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new PictureNode;

    const qreal ratio = window()->effectiveDevicePixelRatio() * pictureScale();
    const QSize pixels(std::max(1, int(std::ceil(box.width() * ratio - 0.01))),
                       std::max(1, int(std::ceil(box.height() * ratio - 0.01))));
    const QString key = QStringLiteral("%1@%2x%3").arg(look).arg(pixels.width()).arg(pixels.height());
    if (key != node->key || !node->texture) {
        QMutexLocker lock(&g_pictureLock);
        std::shared_ptr<QSGTexture> texture = g_pictures[{window(), key}].lock();
        if (!texture) {
            for (auto it = g_pictures.begin(); it != g_pictures.end();)
                it = it->second.expired() ? g_pictures.erase(it) : std::next(it);
            QImage image(awayFromPowerOfTwo(pixels.width()), awayFromPowerOfTwo(pixels.height()),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setClipRect(QRect(QPoint(0, 0), pixels));
                paintPicture(&painter, pixels, window()->effectiveDevicePixelRatio());
            }
            texture.reset(window()->createTextureFromImage(image));
            texture->setFiltering(QSGTexture::Linear);
            g_pictures[{window(), key}] = texture;
            ++g_picturesMade;
        }
        node->texture = texture;
        node->material.setTexture(texture.get());
        node->key = key;
        node->used = QSizeF(qreal(pixels.width()) / texture->textureSize().width(),
                            qreal(pixels.height()) / texture->textureSize().height());
        node->markDirty(QSGNode::DirtyMaterial);
        node->box = {};
    }
    if (node->box != box) {
        node->box = box;
        const float l = float(box.left()), r = float(box.right()), t = float(box.top()), b = float(box.bottom());
        const float u = float(node->used.width()), v = float(node->used.height());
        QSGGeometry::TexturedPoint2D* at = node->geometry.vertexDataAsTexturedPoint2D();
        at[0].set(l, t, 0, 0);
        at[1].set(r, t, u, 0);
        at[2].set(l, b, 0, v);
        at[3].set(r, t, u, 0);
        at[4].set(r, b, u, v);
        at[5].set(l, b, 0, v);
        node->markDirty(QSGNode::DirtyGeometry);
    }
    return node;
}

}  // namespace qel

#include "moc_shared_picture.cpp"
