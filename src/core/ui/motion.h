#pragma once
// Whether a looping animation may run where it stands. QML reads it on any
// item through the attached `Motion` object:
//   running: Motion.running          // shown, on screen, motion not reduced
//   running: spinner.Motion.onScreen && busy
// `onScreen` follows the item's own (effective) visibility and its window:
// a window that is hidden (closed to the tray), minimised or not exposed
// takes every animation under it off the clock within the same event, so a
// client nobody looks at draws and wakes nothing for decoration.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace qel {

class Theme;

class MotionAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
public:
    explicit MotionAttached(QObject* owner);

    bool onScreen() const { return m_onScreen; }
    bool running() const { return m_onScreen && !m_reduced; }

    // The same answer for a window and an item in it, for C++ callers.
    static bool windowOnScreen(const QQuickWindow* window);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QQuickWindow* window);
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QPointer<Theme> m_theme;
    QMetaObject::Connection m_visibilityConnection;
    bool m_onScreen = false;
    bool m_reduced = false;
};

class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it attached: Motion.running")
    QML_ATTACHED(MotionAttached)
public:
    static MotionAttached* qmlAttachedProperties(QObject* object) { return new MotionAttached(object); }
};

}  // namespace qel
