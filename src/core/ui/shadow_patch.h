#pragma once
// A soft glow around this item's rectangle, fading out over `glowRadius`
// past its edges, with corners softened by `cornerRadius`: the look of a
// blurred box drawn without any effect pass. The fade is one small picture
// per window and (fade length, colour), shared by every patch that uses it
// and stretched as a nine-patch, so a page with many shadowed panels makes
// one texture per kind of shadow and draws them with the stock texture
// shader. With `hollow` > 0 the part more than `hollow` inside the edges is
// left out (an opaque box covers it anyway).
//   ShadowPatch { anchors.fill: box; glowRadius: 10; cornerRadius: 28; color: "#40000000" }

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

class ShadowPatch : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(qreal hollow READ hollow WRITE setHollow NOTIFY changed)
public:
    explicit ShadowPatch(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal hollow() const { return m_hollow; }
    void setHollow(qreal inset);

    // How far the glow reaches past each edge, and the length of its fade.
    qreal reach() const;
    qreal fadeLength() const;
    // The fade's alpha (0..1, before the colour's own) at a point in item
    // coordinates: what the drawn picture approximates.
    Q_INVOKABLE qreal alphaAt(qreal x, qreal y) const;

    // The fade pictures made into textures by every patch so far (for tests).
    static int texturesMade();

signals:
    void changed();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;

private:
    void setLength(qreal& field, qreal value);
    void restyled();

    QColor m_color = Qt::transparent;
    qreal m_glowRadius = 0;
    qreal m_cornerRadius = 0;
    qreal m_hollow = 0;
};

}  // namespace qel
