#include "core/ui/backdrop_picture.h"

#include "core/ui/window_snapshot.h"

#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace qel {

BackdropPicture::BackdropPicture(QObject* parent) : QObject(parent) {}

BackdropPicture::~BackdropPicture() = default;

void BackdropPicture::setSource(QQuickItem* source)
{
    if (source == m_source)
        return;
    for (const auto& c : m_watches)
        disconnect(c);
    m_watches.clear();
    m_source = source;
    if (source) {
        m_watches << connect(source, &QQuickItem::widthChanged, this, &BackdropPicture::renew)
                  << connect(source, &QQuickItem::heightChanged, this, &BackdropPicture::renew)
                  << connect(source, &QQuickItem::windowChanged, this, &BackdropPicture::renew)
                  // A page shown again keeps its picture, unless it could not
                  // take one while hidden.
                  << connect(source, &QQuickItem::visibleChanged, this, [this] {
                         if (m_stale && m_source->isVisible())
                             renew();
                     });
    }
    emit sourceChanged();
    renew();
}

void BackdropPicture::setBlurRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_blurRadius))
        return;
    m_blurRadius = radius;
    emit blurRadiusChanged();
    renew();
}

void BackdropPicture::renew()
{
    if (m_pending) {
        m_again = true;
        return;
    }
    if (m_scheduled)
        return;
    // Changes that come together (a page laid out, both sides of a resize)
    // make one picture.
    m_scheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_scheduled = false;
        take();
    }, Qt::QueuedConnection);
}

void BackdropPicture::addViewer()
{
    if (m_viewers++ == 0 && (m_stale || !ready()))
        renew();
}

void BackdropPicture::removeViewer()
{
    m_viewers = std::max(0, m_viewers - 1);
}

void BackdropPicture::take()
{
    disconnect(m_windowWatch);
    // Owed until asked for: taken when a viewer comes or the page shows.
    m_stale = true;
    if (m_viewers == 0)
        return;
    QQuickWindow* window = m_source ? m_source->window() : nullptr;
    if (!window || !m_source->isVisible() || m_source->width() < 1 || m_source->height() < 1)
        return;  // a later size, window or visibility change asks again
    if (!window->isVisible()) {
        m_windowWatch = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                renew();
        });
        return;
    }
    m_pending = m_source->grabToImage();
    if (m_pending) {
        m_stale = false;
        connect(m_pending.data(), &QQuickItemGrabResult::ready, this, &BackdropPicture::taken);
    }
}

void BackdropPicture::taken()
{
    QSharedPointer<QQuickItemGrabResult> done = std::exchange(m_pending, {});
    const QImage shot = done->image();
    // The result is still emitting: let it go once that is over.
    QTimer::singleShot(0, this, [done] {});
    if (!shot.isNull() && m_source && m_source->width() > 0) {
        m_image = WindowSnapshot::blurred(shot, m_blurRadius * shot.width() / m_source->width());
        ++m_captures;
        emit pictureChanged();
    }
    if (std::exchange(m_again, false))
        renew();
}

}  // namespace qel

#include "moc_backdrop_picture.cpp"
