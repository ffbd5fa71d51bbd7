/*
 * Works out for one QML object whether it is on screen and whether motion is reduced, and signals
 * when either answer changes. The constructor picks what to watch: the theme, the object's window
 * and, for an item, its own visibility. follow() moves the window watch along when the item
 * changes windows. These sources lead to update(), which recomputes both flags from the current
 * state, so the order in which their signals arrive does not matter.
 */
#include "core/ui/motion.h"

#include "core/ui/qml_binding.h"
#include "core/ui/theme.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace qel {

bool MotionAttached::windowOnScreen(const QQuickWindow* window)
{
    if (!window || !window->isVisible() || !window->isExposed())
        return false;
    const QWindow::Visibility v = window->visibility();
    return v != QWindow::Hidden && v != QWindow::Minimized;
}

MotionAttached::MotionAttached(QObject* owner) : QObject(owner)
{
    // Without an engine or a container m_theme stays null, which update() takes as motion not
    // reduced.
    if (QQmlEngine* engine = qmlEngine(owner)) {
        m_theme = qmlSingletonFromContainer(engine, themeProvider);
        if (m_theme)
            connect(m_theme, &Theme::changed, this, &MotionAttached::update);
    }
    if (auto* window = qobject_cast<QQuickWindow*>(owner)) {
        follow(window);
    } else if (auto* item = qobject_cast<QQuickItem*>(owner)) {
        m_item = item;
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) { follow(w); });
        // Emitted for the item's effective visibility, so a hidden ancestor counts.
        connect(item, &QQuickItem::visibleChanged, this, &MotionAttached::update);
        follow(item->window());
    }
    // follow() returns early for an item that has no window yet, so the theme's setting is first
    // picked up here.
    update();
}

void MotionAttached::follow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_visibilityConnection);
    }
    m_window = window;
    if (window) {
        // Exposure has no signal of its own: its event arrives after the
        // window's exposed state changed.
        window->installEventFilter(this);
        m_visibilityConnection = connect(window, &QWindow::visibilityChanged, this, &MotionAttached::update);
    }
    update();
}

bool MotionAttached::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            update();
            break;
        default:
            break;
        }
    }
    // The filter only observes: the event goes on to the window unconsumed.
    return QObject::eventFilter(watched, event);
}

void MotionAttached::update()
{
    const bool onScreen = windowOnScreen(m_window) && (!m_item || m_item->isVisible());
    const bool reduced = m_theme && m_theme->reduceMotion();
    if (onScreen == m_onScreen && reduced == m_reduced)
        return;
    m_onScreen = onScreen;
    m_reduced = reduced;
    emit changed();
}

}  // namespace qel

#include "moc_motion.cpp"
