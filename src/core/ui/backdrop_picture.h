#pragma once
// A blurred still picture of an item (a page's background layers) for the
// glass panels in front of it. It is rendered and blurred once, and again
// only when the item changes size or renew() is called (the palette turned):
// nothing about it costs anything per frame, where a live blur under
// software rendering would redraw the page on every one. Glass panels find
// the nearest picture declared on one of their ancestors; a page without
// any takes no picture.
//   Item { BackdropPicture { source: layers; blurRadius: 54 }  Item { id: layers ... } }

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickItemGrabResult;

namespace qel {

class BackdropPicture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    // In item pixels, as WindowSnapshot's; 54 blurs about as much as a
    // Gaussian of sigma 18.
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY blurRadiusChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY pictureChanged)
public:
    explicit BackdropPicture(QObject* parent = nullptr);
    ~BackdropPicture() override;

    QQuickItem* source() const { return m_source; }
    void setSource(QQuickItem* source);
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);

    bool ready() const { return !m_image.isNull(); }
    // The blurred picture, small: draw it stretched over the source.
    QImage image() const { return m_image; }
    // Counts the pictures taken; a new one means new pixels to show.
    int captures() const { return m_captures; }

    // Takes a new picture as soon as the source can be rendered; asks made
    // while one is being taken fold into one more after it. Nothing is
    // taken while no glass panel shows the picture.
    Q_INVOKABLE void renew();

    // A glass panel starts or stops showing the picture.
    void addViewer();
    void removeViewer();

signals:
    void sourceChanged();
    void blurRadiusChanged();
    void pictureChanged();

private:
    void take();
    void taken();

    QPointer<QQuickItem> m_source;
    QList<QMetaObject::Connection> m_watches;
    qreal m_blurRadius = 54;
    QImage m_image;
    int m_captures = 0;
    int m_viewers = 0;
    bool m_stale = false;
    QSharedPointer<QQuickItemGrabResult> m_pending;
    QMetaObject::Connection m_windowWatch;
    bool m_scheduled = false;
    bool m_again = false;
};

}  // namespace qel
