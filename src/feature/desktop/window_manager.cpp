/*
 * Implements the shell's window operations over a QWindow it does not own, and works out where to
 * centre a window. The window is held by a guarded pointer, so once it is deleted the operations
 * do nothing and the queries return defaults. An event filter installed for this object's lifetime
 * catches close requests; setPreventClose and setCloseHandler just set the fields it reads, in
 * either order.
 */
#include "feature/desktop/window_manager.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace qel {

QPoint centredPosition(const WindowManager& wm, QSize window)
{
    const QPoint cursor = wm.cursorPosition();
    DisplayArea display = wm.primaryDisplay();
    // The first display that matches the pointer wins; with no match the primary display stays.
    for (const DisplayArea& d : wm.displays()) {
        const QRect area(d.visible ? d.visible->topLeft() : d.full.topLeft(), d.full.size());
        if (area.contains(cursor)) {
            display = d;
            break;
        }
    }
    const QSize visibleSize = display.visible ? display.visible->size() : display.full.size();
    const QPoint visiblePos = display.visible ? display.visible->topLeft() : QPoint(0, 0);
    // With a visible area of 1920 x 1040 at (0, 40), an 800 x 600 window goes to (0 + 560, 40 +
    // 220) = (560, 260). A window larger than the area gets a negative offset and overhangs both
    // sides evenly.
    return visiblePos + QPoint((visibleSize.width() - window.width()) / 2, (visibleSize.height() - window.height()) / 2);
}

namespace {
// Turns the window's close request into a call of the shell's handler.
class CloseFilter : public QObject {
public:
    bool prevent = false;
    std::function<void()> handler;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && prevent) {
            // ignore() tells the sender that the close was refused, and returning true keeps the
            // event from the window, which stays open even when no handler is set.
            event->ignore();
            if (handler)
                handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

struct QtWindowManager::Impl {
    QPointer<QWindow> window;
    CloseFilter filter;
};

// The window must not be null: it is used at once, without the test the other methods make.
QtWindowManager::QtWindowManager(QWindow* window) : d(std::make_unique<Impl>())
{
    d->window = window;
    window->installEventFilter(&d->filter);
}

QtWindowManager::~QtWindowManager()
{
    if (d->window)
        d->window->removeEventFilter(&d->filter);
}

QWindow* QtWindowManager::window() const { return d->window; }

// The window exists from construction on, so there is nothing to wait for and both tasks finish
// without suspending.
QCoro::Task<void> QtWindowManager::ensureInitialized() { co_return; }
QCoro::Task<void> QtWindowManager::waitUntilReadyToShow() { co_return; }
void QtWindowManager::setTitleBarStyleNormal()
{
    if (d->window)
        d->window->setFlags((d->window->flags() & ~Qt::FramelessWindowHint) | Qt::Window | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
}
// visibility() holds one value at a time, so at most one of the full-screen, maximized and
// minimized tests is true, and for a hidden window none is.
bool QtWindowManager::isFullScreen() const { return d->window && d->window->visibility() == QWindow::FullScreen; }
// showNormal also makes a hidden window visible; the same holds for unmaximize and restore below.
void QtWindowManager::leaveFullScreen() { if (d->window) d->window->showNormal(); }
bool QtWindowManager::isMaximized() const { return d->window && d->window->visibility() == QWindow::Maximized; }
void QtWindowManager::unmaximize() { if (d->window) d->window->showNormal(); }
bool QtWindowManager::isMinimized() const { return d->window && d->window->visibility() == QWindow::Minimized; }
void QtWindowManager::restore() { if (d->window) d->window->showNormal(); }
void QtWindowManager::setSize(QSize size) { if (d->window) d->window->resize(size); }
QSize QtWindowManager::size() const { return d->window ? d->window->size() : QSize(); }
void QtWindowManager::setPosition(QPoint topLeft) { if (d->window) d->window->setPosition(topLeft); }
void QtWindowManager::setMinimumSize(QSize size) { if (d->window) d->window->setMinimumSize(size); }
void QtWindowManager::setSkipTaskbar(bool skip)
{
    // Qt has no portable task-bar switch; a tool window is left out of task bars.
    if (!d->window)
        return;
    const bool wasVisible = d->window->isVisible();
    Qt::WindowFlags flags = d->window->flags();
    flags.setFlag(Qt::Tool, skip);
    // Qt::Tool includes the Qt::Window bit, so clearing Tool clears that bit too and it has to be
    // set again.
    flags.setFlag(Qt::Window, true);
    // Unchanged flags are left alone, which spares a visible window a needless second show; a
    // hidden window stays hidden either way.
    if (flags != d->window->flags()) {
        d->window->setFlags(flags);
        if (wasVisible)
            d->window->show();
    }
}
void QtWindowManager::setTitle(const QString& title) { if (d->window) d->window->setTitle(title); }
void QtWindowManager::show() { if (d->window) d->window->show(); }
void QtWindowManager::hide() { if (d->window) d->window->hide(); }
void QtWindowManager::focus()
{
    if (!d->window)
        return;
    // Stacking order and keyboard focus are separate requests, and the window system may decline
    // the second.
    d->window->raise();
    d->window->requestActivate();
}
void QtWindowManager::destroy()
{
    // Frees the native window only; the QWindow object lives on and d->window stays set.
    if (d->window)
        d->window->destroy();
}
void QtWindowManager::setPreventClose(bool prevent) { d->filter.prevent = prevent; }
QPoint QtWindowManager::cursorPosition() const { return QCursor::pos(); }
QList<DisplayArea> QtWindowManager::displays() const
{
    QList<DisplayArea> out;
    for (QScreen* s : QGuiApplication::screens())
        out << DisplayArea{s->geometry(), s->availableGeometry()};
    return out;
}
DisplayArea QtWindowManager::primaryDisplay() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {QRect(0, 0, 0, 0), std::nullopt};
    return {s->geometry(), s->availableGeometry()};
}
void QtWindowManager::setCloseHandler(std::function<void()> handler) { d->filter.handler = std::move(handler); }

}  // namespace qel
