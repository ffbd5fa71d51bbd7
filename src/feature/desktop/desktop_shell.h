#pragma once
// What surrounds the application's window on the desktop: the close button
// follows the close behaviour, presses on the tray icon open its menu, menu
// clicks reach the tray controller, and the tray starts once the
// application is on screen.

#include "feature/desktop/window_manager.h"
#include "foundation/providers/provider_container.h"

#include <QObject>
#include <QPointer>

namespace qel {

class DesktopShell : public QObject {
    Q_OBJECT
public:
    DesktopShell(ProviderContainer& container, WindowManager& windowManager, QObject* parent = nullptr);
    ~DesktopShell() override;

    // Once the application shows its first frame: from then on the close
    // button only asks this shell, and the tray icon appears.
    void start();

    // The window's close button. Keeping the program in the tray needs a
    // tray that shows icons; without one the window would vanish with no
    // way back, so the program quits as it would for "quitApp".
    void closeRequested();

private:
    QPointer<ProviderContainer> m_container;
    WindowManager* m_windowManager;
    bool m_started = false;
};

}  // namespace qel
