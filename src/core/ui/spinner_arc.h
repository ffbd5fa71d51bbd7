#pragma once
// The arc of a busy spinner: three quarters of a ring with round caps. The
// spinner turns it with a rotation animator, so turning never repaints the
// arc; it is painted once per colour, stroke and size, and every spinner of
// that look in the window shows the same picture.

#include "core/ui/shared_picture.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace qel {

class SpinnerArc : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
public:
    explicit SpinnerArc(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal w);

signals:
    void appearanceChanged();

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;
    // Whole pixels from the item's corner: the picture is never stretched
    // to a fractional size.
    QRectF pictureBox() const override { return boundingRect().toAlignedRect(); }

private:
    QColor m_color = Qt::black;
    qreal m_strokeWidth = 2;
};

}  // namespace qel
