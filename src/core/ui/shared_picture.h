#pragma once
// An item that shows a still picture drawn by its subclass, from one texture
// per window and look that every item of that look shares. The textures are
// plain textures of one format drawn with one kind of material, the one the
// kit's shadows use: a page of cards, badges and flags then asks a software
// renderer for no shader program of its own on its first frame, and twenty
// rows of the same badge upload one picture instead of twenty.
//   class Badge : public SharedPicture {
//       QString pictureKey() const override { return "badge:" + ...; }
//       void paintPicture(QPainter* p, QSize pixels, qreal ratio) const override { ... }
//   };

#include <QPainter>
#include <QQuickItem>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <memory>

namespace qel {

// Triangles from one texture, smoothly sampled, with the material every
// textured piece of the kit uses: one more kind of drawing (another
// material, a strip instead of triangles) is one more shader program for a
// software renderer to prepare.
struct KitTextureNode : QSGGeometryNode {
    explicit KitTextureNode(int vertexCount = 0);
    QSGGeometry geometry;
    QSGTextureMaterial material;
    std::shared_ptr<QSGTexture> texture;
};

class SharedPicture : public QQuickItem {
    Q_OBJECT
public:
    explicit SharedPicture(QQuickItem* parent = nullptr);

    // Textures made since start; a test reads it to see pictures shared.
    static int texturesMade();

protected:
    // What the picture shows at the item's current size; items with the same
    // key share one picture. Empty: nothing to draw.
    virtual QString pictureKey() const = 0;
    // Paints the picture for that key, `pixels` large (the drawn box times
    // the screen's pixel ratio), onto a transparent texture image.
    virtual void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const = 0;
    // Where in the item the picture is drawn; the whole item unless told.
    virtual QRectF pictureBox() const { return boundingRect(); }
    // How many picture pixels cover one item pixel at a pixel ratio of 1.
    virtual qreal pictureScale() const { return 1; }
    // A property the picture depends on changed.
    void changedPicture() { update(); }

    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
};

}  // namespace qel
