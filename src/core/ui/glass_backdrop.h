#pragma once
// What lies behind a glass panel: the part of the nearest ancestor's
// BackdropPicture under this item, inside a rounded rectangle of `radius`.
// The picture is uploaded once per new picture; when the panel moves (a
// list scrolls) only the corners of the drawn patch are moved over it.
// Without a picture above it draws nothing, and the panel keeps its plain look.
//   GlassBackdrop { anchors.fill: parent; radius: 18 }

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

class BackdropPicture;

class GlassBackdrop : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Whether a blurred picture is drawn.
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    explicit GlassBackdrop(QQuickItem* parent = nullptr);
    ~GlassBackdrop() override;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool showing() const;
    // Counts the pictures made into textures: one per new picture, none per frame.
    int uploads() const { return m_uploads; }

signals:
    void radiusChanged();
    void showingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;

private:
    // Finds the picture and follows every ancestor that can move this item
    // over it.
    void follow();
    void setPicture(BackdropPicture* picture);

    qreal m_radius = 0;
    QPointer<BackdropPicture> m_picture;
    QList<QMetaObject::Connection> m_watches;
    QMetaObject::Connection m_pictureWatch;
    int m_uploadedCapture = -1;
    int m_uploads = 0;
};

}  // namespace qel
