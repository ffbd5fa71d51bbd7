#pragma once
// A rounded rectangle filled with a linear gradient in any direction (the
// accent gradient runs corner to corner, which Rectangle cannot draw), with
// an optional border. Painted once per look and size, and shared by every
// rectangle of that look in the window.
//   GradientRect { gradient: Theme.accentGradient; radius: Theme.radiusCard }

#include "core/ui/qel_tone.h"

#include "core/ui/shared_picture.h"

#include <QtQml/qqmlregistration.h>

namespace qel {

class GradientRect : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qel::QelGradient gradient READ gradient WRITE setGradient NOTIFY appearanceChanged)
    // Used when the gradient has no stops.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
public:
    explicit GradientRect(QQuickItem* parent = nullptr);

    QelGradient gradient() const { return m_gradient; }
    void setGradient(const QelGradient& g);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& c);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal w);


signals:
    void appearanceChanged();

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;

private:
    void changedLook();

    QelGradient m_gradient;
    QColor m_color = Qt::transparent;
    qreal m_radius = 0;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
};

}  // namespace qel
