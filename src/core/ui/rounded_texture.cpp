/*
 * Draws another item's texture as a fan of triangles with rounded corners. Setters and size
 * changes only request an update; updatePaintNode then finds the source's texture provider,
 * watches it for changes and rebuilds the node's geometry. Between those updates the node's
 * preprocess keeps the texture current by itself.
 */
#include "core/ui/rounded_texture.h"

#include "core/ui/rounded_outline.h"

#include <QSGGeometryNode>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>

namespace qel {

namespace {

// A live source's texture is brought up to date before each frame that
// draws it.
struct RoundedTextureNode : QSGGeometryNode {
    // Geometry and material are members of the node, so no ownership flags are set and both go
    // with it.
    RoundedTextureNode() : geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
    {
        geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometry);
        setMaterial(&material);
        material.setFiltering(QSGTexture::Linear);
        setFlag(UsePreprocess);
    }
    void preprocess() override
    {
        if (auto* dynamic = qobject_cast<QSGDynamicTexture*>(provider ? provider->texture() : nullptr))
            dynamic->updateTexture();
        // Asked for afresh, as the provider may hand out another texture; the queued
        // textureChanged would reach the item too late for this frame.
        QSGTexture* now = provider ? provider->texture() : nullptr;
        if (now != material.texture()) {
            material.setTexture(now);
            markDirty(DirtyMaterial);
        }
    }
    QSGGeometry geometry;
    QSGTextureMaterial material;
    QPointer<QSGTextureProvider> provider;
};

}  // namespace

RoundedTexture::RoundedTexture(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void RoundedTexture::setSource(QQuickItem* source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void RoundedTexture::setRadius(qreal radius)
{
    // qFuzzyCompare is relative and breaks down near zero, hence the 1 added to both sides.
    if (qFuzzyCompare(radius + 1, m_radius + 1))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedTexture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

QSGNode* RoundedTexture::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<RoundedTextureNode*>(oldNode);
    QSGTextureProvider* provider = m_source && m_source->isTextureProvider() ? m_source->textureProvider() : nullptr;
    // Reconnects only when the provider changes, so repeated updates do not pile up connections.
    // This comes before the early return below: a source without a texture yet is already watched,
    // and its textureChanged brings the next update.
    if (provider != m_watched) {
        if (m_watched)
            QObject::disconnect(m_watched, nullptr, this, nullptr);
        m_watched = provider;
        // The provider lives where the scene graph renders.
        if (provider)
            connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update, Qt::QueuedConnection);
    }
    if (!provider || !provider->texture() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new RoundedTextureNode;
    node->provider = provider;
    node->material.setTexture(provider->texture());
    // The size check above keeps these divisions from dividing by zero. At width 200, x = 50
    // samples at 0.25.
    fillRoundedFan(node->geometry, size(), m_radius,
                   [&](QPointF at) { return QPointF(at.x() / width(), at.y() / height()); });
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

}  // namespace qel

#include "moc_rounded_texture.cpp"
