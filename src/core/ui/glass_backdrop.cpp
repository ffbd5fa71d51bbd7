/*
 * Draws the piece of a shared picture that lies behind this item. A parent or scene change runs
 * follow(), which looks up the tree for the nearest picture and hands it to setPicture(), where
 * this item is counted as a viewer. Moves, resizes and new pictures only ask for a repaint.
 * updatePaintNode() then uploads the image if its capture number changed and recomputes the
 * texture coordinates each time.
 */
#include "core/ui/glass_backdrop.h"

#include "core/ui/backdrop_picture.h"
#include "core/ui/rounded_outline.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <memory>

namespace qel {

namespace {

// The drawn patch: the picture as a texture, kept until a new picture comes.
struct BackdropNode : QSGGeometryNode {
    // Geometry and materials are members of the node, so the OwnsGeometry and OwnsMaterial flags
    // stay unset; with them the base class would try to delete these members.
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

}  // namespace

GlassBackdrop::GlassBackdrop(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents);
}

GlassBackdrop::~GlassBackdrop()
{
    // Balances the addViewer() in setPicture(). The QPointer is null if the picture went first.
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
        // Looks at direct QObject children only, so a picture nested deeper inside a sibling is
        // not taken.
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
    // Read before the picture is swapped, so that showingChanged goes out only when the answer
    // differs afterwards.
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
    // The sizes are divisors further down, so an empty item or source must stop here. The old node
    // is this function's to delete when it returns null.
    if (!showing() || width() <= 0 || height() <= 0 || source->width() <= 0 || source->height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new BackdropNode;

    // The materials keep plain pointers to the texture, so both must be pointed at the new one
    // whenever it is replaced.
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
    // Texture units per item unit. For an unscaled 100 wide item at x 40 on a 400 wide source, ox
    // is 0.1 and sx is 0.0025, so the right edge reads at 0.1 + 100 * 0.0025 = 0.35, which is 140
    // / 400.
    const qreal sx = (far.x() - origin.x()) / width() / source->width();
    const qreal sy = (far.y() - origin.y()) / height() / source->height();
    const qreal ox = origin.x() / source->width();
    const qreal oy = origin.y() / source->height();
    fillRoundedFan(node->geometry, size(), m_radius,
                   [&](QPointF at) { return QPointF(ox + at.x() * sx, oy + at.y() * sy); });
    // The vertices are rewritten in place, which the scene graph cannot notice by itself.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace qel

#include "moc_glass_backdrop.cpp"
