#include "core/ui/glass_backdrop.h"

#include "core/ui/backdrop_picture.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace qel {

namespace {

// The drawn patch: the picture as a texture, kept until a new picture comes.
struct BackdropNode : QSGGeometryNode {
    BackdropNode() : geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
    {
        geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometry);
        setMaterial(&material);
        setOpaqueMaterial(&opaque);
    }
    QSGGeometry geometry;
    QSGTextureMaterial material;
    QSGOpaqueTextureMaterial opaque;
    std::unique_ptr<QSGTexture> texture;
    int capture = -1;
};

// The outline of a rounded rectangle, corners in eight steps each, clockwise
// from the top-left corner's start.
std::vector<QPointF> roundedOutline(const QSizeF& size, qreal radius)
{
    const qreal r = std::clamp(radius, qreal(0), std::min(size.width(), size.height()) / 2);
    const int steps = r > 0 ? 8 : 0;
    const QPointF centres[4] = {{r, r}, {size.width() - r, r}, {size.width() - r, size.height() - r}, {r, size.height() - r}};
    std::vector<QPointF> outline;
    for (int corner = 0; corner < 4; ++corner) {
        const qreal start = std::numbers::pi * (1 + corner * 0.5);
        for (int i = 0; i <= steps; ++i) {
            const qreal a = start + (steps ? std::numbers::pi / 2 * i / steps : 0);
            outline.emplace_back(centres[corner].x() + r * std::cos(a), centres[corner].y() + r * std::sin(a));
        }
    }
    return outline;
}

}  // namespace

GlassBackdrop::GlassBackdrop(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

GlassBackdrop::~GlassBackdrop()
{
    if (m_picture)
        m_picture->removeViewer();
}

void GlassBackdrop::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

bool GlassBackdrop::showing() const { return m_picture && m_picture->ready() && m_picture->source(); }

void GlassBackdrop::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        follow();
    QQuickItem::itemChange(change, data);
}

void GlassBackdrop::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void GlassBackdrop::follow()
{
    for (const auto& c : m_watches)
        disconnect(c);
    m_watches.clear();
    BackdropPicture* found = nullptr;
    for (QQuickItem* p = parentItem(); p; p = p->parentItem()) {
        m_watches << connect(p, &QQuickItem::parentChanged, this, &GlassBackdrop::follow);
        found = p->findChild<BackdropPicture*>(QString(), Qt::FindDirectChildrenOnly);
        if (found)
            break;  // above here this item and the picture's source move together
        // Moving an ancestor (a list scrolling) moves this item over the picture.
        m_watches << connect(p, &QQuickItem::xChanged, this, &QQuickItem::update)
                  << connect(p, &QQuickItem::yChanged, this, &QQuickItem::update);
    }
    setPicture(found);
}

void GlassBackdrop::setPicture(BackdropPicture* picture)
{
    if (picture == m_picture)
        return;
    const bool before = showing();
    disconnect(m_pictureWatch);
    if (m_picture)
        m_picture->removeViewer();
    m_picture = picture;
    if (picture) {
        picture->addViewer();
        m_pictureWatch = connect(picture, &BackdropPicture::pictureChanged, this, [this] {
            emit showingChanged();
            update();
        });
    }
    if (showing() != before)
        emit showingChanged();
    update();
}

QSGNode* GlassBackdrop::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<BackdropNode*>(oldNode);
    QQuickItem* source = m_picture ? m_picture->source() : nullptr;
    if (!showing() || width() <= 0 || height() <= 0 || source->width() <= 0 || source->height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new BackdropNode;

    if (node->capture != m_picture->captures() || !node->texture) {
        node->texture.reset(window()->createTextureFromImage(m_picture->image()));
        node->texture->setFiltering(QSGTexture::Linear);
        node->material.setTexture(node->texture.get());
        node->material.setFiltering(QSGTexture::Linear);
        node->opaque.setTexture(node->texture.get());
        node->opaque.setFiltering(QSGTexture::Linear);
        node->capture = m_picture->captures();
        ++m_uploads;
        node->markDirty(QSGNode::DirtyMaterial);
    }

    // Where this item lies on the picture, which covers the source.
    const QPointF origin = source->mapFromItem(this, QPointF(0, 0));
    const QPointF far = source->mapFromItem(this, QPointF(width(), height()));
    const qreal sx = (far.x() - origin.x()) / width() / source->width();
    const qreal sy = (far.y() - origin.y()) / height() / source->height();
    const qreal ox = origin.x() / source->width();
    const qreal oy = origin.y() / source->height();
    auto vertex = [&](QSGGeometry::TexturedPoint2D& v, QPointF at) {
        v.set(float(at.x()), float(at.y()), float(ox + at.x() * sx), float(oy + at.y() * sy));
    };

    const std::vector<QPointF> outline = roundedOutline(size(), m_radius);
    const QPointF centre(width() / 2, height() / 2);
    const int count = int(outline.size());
    node->geometry.allocate(count * 3);
    auto* v = node->geometry.vertexDataAsTexturedPoint2D();
    for (int i = 0; i < count; ++i) {
        vertex(v[3 * i], centre);
        vertex(v[3 * i + 1], outline[size_t(i)]);
        vertex(v[3 * i + 2], outline[size_t((i + 1) % count)]);
    }
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace qel

#include "moc_glass_backdrop.cpp"
