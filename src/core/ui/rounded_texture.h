#pragma once
// Another item's texture (a ShaderEffectSource, an Image) drawn stretched
// over this item inside rounded corners of `radius`, with the stock texture
// shader: a rounded window onto a live picture without a mask pass.
//   RoundedTexture { anchors.fill: parent; source: behind; radius: height / 2 }

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;

namespace qel {

class RoundedTexture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit RoundedTexture(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return m_source; }
    void setSource(QQuickItem* source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

signals:
    void sourceChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;

private:
    QPointer<QQuickItem> m_source;
    qreal m_radius = 0;
    // Touched only where the scene graph is updated.
    QPointer<QSGTextureProvider> m_watched;
};

}  // namespace qel
