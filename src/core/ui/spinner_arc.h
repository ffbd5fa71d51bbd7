#pragma once
// The arc of a busy spinner: three quarters of a ring with round caps. The
// spinner turns it with a rotation animator, so turning never repaints the
// arc; it repaints only when its colour, stroke or size change.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

class SpinnerArc : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

private:
    QColor m_color = Qt::black;
    qreal m_strokeWidth = 2;
};

}  // namespace qel
