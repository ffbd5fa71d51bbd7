/*
 * Connects the window's close request and the tray's events to the controllers that act on them.
 * start() installs the close handler, connects the tray signals and then initialises the tray
 * controller. A close request later either hides the window or quits, depending on the close
 * setting and on whether a tray is available.
 */
#include "feature/desktop/desktop_shell.h"

#include "feature/desktop/desktop_system_tray_controller.h"
#include "feature/desktop/desktop_window_controller.h"
#include "feature/desktop/desktop_window_policy.h"
#include "foundation/logger/logger.h"

namespace qel {

namespace {

Logger& appLog() { return Logger::named(QStringLiteral("app")); }

// The shell does not wait for a click; what the tray leaves unhandled ends here.
QCoro::Task<void> runMenuClick(QPointer<ProviderContainer> container, QString key)
{
    if (!container)
        co_return;
    try {
        // Nothing awaits this task, so an exception has to be caught and logged here or no caller
        // would see it.
        co_await container->read(desktopSystemTrayControllerProvider)->handleMenuClick(key);
    } catch (...) {
        appLog().error(QStringLiteral("[Tray] menu action \"%1\" failed: %2").arg(key, currentErrorInfo().error));
    }
}

}  // namespace

DesktopShell::DesktopShell(ProviderContainer& container, WindowManager& windowManager, QObject* parent)
    : QObject(parent), m_container(&container), m_windowManager(&windowManager)
{
}

DesktopShell::~DesktopShell()
{
    // The handler captures this object and must not outlive it. It is cleared only if start()
    // installed one.
    if (m_started)
        m_windowManager->setCloseHandler(nullptr);
}

void DesktopShell::start()
{
    if (m_started || !m_container)
        return;
    // A second start() would connect the tray signals twice and run each menu click twice.
    m_started = true;
    m_windowManager->setPreventClose(true);
    m_windowManager->setCloseHandler([this] { closeRequested(); });

    TrayService* tray = m_container->read(trayServiceProvider);
    connect(tray, &TrayService::mouseDown, this, [tray](TrayMouseButton) { tray->popUpContextMenu(); });
    QPointer<ProviderContainer> container(m_container);
    connect(tray, &TrayService::menuItemClicked, this,
            [container](const QString& key) { runMenuClick(container, key); });
    // The tray controller is initialised last, when the click handlers are already connected.
    m_container->read(desktopSystemTrayControllerProvider)->init();
}

void DesktopShell::closeRequested()
{
    if (!m_container)
        return;
    auto* controller = m_container->read(desktopWindowControllerProvider);
    if (m_container->read(desktopCloseBehaviorProvider)->value() == DesktopCloseBehavior::minimizeToTray) {
        // Hiding needs a tray icon to bring the window back. With minimizeToTray set but no tray
        // available, control falls through to quit(); any other setting quits without asking the
        // tray.
        if (m_container->read(trayServiceProvider)->isAvailable()) {
            controller->close();
            return;
        }
        appLog().info(QStringLiteral(
            "[DesktopWindow] no system tray shows icons here: closing the window quits instead of hiding it"));
    }
    controller->quit();
}

}  // namespace qel

#include "moc_desktop_shell.cpp"
