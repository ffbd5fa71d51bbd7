#pragma once
// A still picture of the window as it was at capture(), optionally blurred,
// drawn where the window was under this item. It is taken and blurred once;
// moving or fading the item repaints nothing, so it costs nothing per frame
// (a live blur under software rendering would). Used for the theme's
// cross-fade (the old look faded out over the new one) and for the blurred
// page behind a dialog; glass panels blur their page's background with the
// same blurred() (BackdropPicture).
//   WindowSnapshot { anchors.fill: parent; blurRadius: 18; Component.onCompleted: capture() }

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

class WindowSnapshot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // In window pixels; 0 keeps the picture sharp.
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY blurRadiusChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    explicit WindowSnapshot(QQuickItem* parent = nullptr);

    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    bool ready() const { return !m_image.isNull(); }

    // Renders the window as it stands now (synchronously, before anything
    // that changes next is drawn) and keeps it; false without a window.
    // `without` is left out of the picture (a dialog's own overlay).
    Q_INVOKABLE bool capture(QQuickItem* without = nullptr);
    // Lets the picture go.
    Q_INVOKABLE void release();

    void paint(QPainter* painter) override;

    // A soft copy of a picture: scaled down by the radius, box-blurred three
    // times (close to a Gaussian) and left small; draw it scaled up.
    static QImage blurred(const QImage& image, qreal radius);

signals:
    void blurRadiusChanged();
    void readyChanged();

private:
    qreal m_blurRadius = 0;
    QImage m_image;
    // The picture's size in window coordinates.
    QSizeF m_windowSize;
};

}  // namespace qel
