/*
 * Prepares, shows, hides and finally closes down the application's window through the parts given
 * in DesktopPlatform. Control enters through init, through open and close, or through the
 * lifecycle handler, which maps the host's calls to quit and open. quit runs once and in a fixed
 * order: stop the connection, remove the tray icon, ask the host to terminate, then exit the
 * process. Parts that were not supplied are skipped or count as a failed step, so the sequence
 * still goes on.
 */
#include "feature/desktop/desktop_window_controller.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/timeout.h"

namespace qel {

namespace {
Logger& windowAppLog() { return Logger::named(QStringLiteral("app")); }
}  // namespace

DesktopWindowController::DesktopWindowController(DesktopPlatform platform) : m_platform(std::move(platform)) {}

QCoro::Task<void> DesktopWindowController::init()
{
    if (m_initialized)
        co_return;
    // Set before the first suspension, so a second call made while this one is waiting returns at
    // once instead of setting up the window twice.
    m_initialized = true;
    WindowManager* wm = m_platform.windowManager;
    if (!wm)
        co_return;
    // The holder can be destroyed during each wait below, so it is checked after every co_await
    // before a member is touched.
    QPointer<DesktopWindowController> self(this);
    co_await wm->ensureInitialized();
    if (!self)
        co_return;
    // Installed before the wait for the window, so that a quit or reopen arriving meanwhile
    // already finds its handler.
    if (m_platform.lifecycle)
        m_platform.lifecycle->setHandler([self](const QString& method) -> QCoro::Task<QVariant> {
            if (!self)
                throw MissingImplementationError(method);
            co_return co_await self->handleLifecycleCall(method);
        });
    co_await wm->waitUntilReadyToShow();
    if (!self)
        co_return;
    wm->setTitleBarStyleNormal();
    // The window goes back to its normal state first, because the size and position that follow
    // are meant for a normal window, not a full-screen, maximized or minimized one.
    if (wm->isFullScreen())
        wm->leaveFullScreen();
    if (wm->isMaximized())
        wm->unmaximize();
    else if (wm->isMinimized())
        wm->restore();
    const QSize size(kWidth, kHeight);
    wm->setSize(size);
    wm->setPosition(centredPosition(*wm, size));
    // The minimum equals the starting size, so the user can enlarge the window but not shrink it
    // below 400 by 740.
    wm->setMinimumSize(size);
    wm->setSkipTaskbar(false);
    wm->setTitle(QStringLiteral("QEL"));
    wm->show();
    wm->focus();
}

void DesktopWindowController::open()
{
    if (auto* wm = m_platform.windowManager) {
        wm->setSkipTaskbar(false);
        wm->show();
        wm->focus();
    }
}

void DesktopWindowController::close()
{
    if (auto* wm = m_platform.windowManager) {
        // The taskbar entry goes along with the window, leaving the program running out of sight;
        // open undoes both.
        wm->hide();
        wm->setSkipTaskbar(true);
    }
}

QCoro::Task<void> DesktopWindowController::quit()
{
    // A repeated request returns immediately and does not wait for the sequence already running.
    if (m_quitRequested)
        co_return;
    m_quitRequested = true;
    // Copies: the sequence must finish even if this holder goes away meanwhile.
    const DesktopPlatform platform = m_platform;
    windowAppLog().info(QStringLiteral("[DesktopWindow] application quit requested"));

    std::optional<QString> stopError;
    if (platform.stopConnection) {
        try {
            // A stop that takes longer than 12 seconds or throws is noted and logged, but never
            // blocks the exit. The error text is taken inside the catch block, while the exception
            // is still current.
            if (co_await withTimeout(platform.stopConnection(), kStopLimitMs))
                windowAppLog().info(QStringLiteral("[DesktopWindow] connection stopped before exit"));
            else
                stopError = TimeoutError(kStopLimitMs).message();
        } catch (...) {
            stopError = currentErrorInfo().error;
        }
    }
    if (stopError)
        windowAppLog().warning(QStringLiteral("[DesktopWindow] stop before exit failed: ") + *stopError);

    if (platform.shutdownTray)
        co_await platform.shutdownTray();

    LifecycleChannel* lifecycle = platform.lifecycle;
    WindowManager* wm = platform.windowManager;
    // Named first: g++ 12 destroys a lambda written inside a co_await twice.
    std::function<QCoro::Task<QVariant>()> requestTermination = [lifecycle]() -> QCoro::Task<QVariant> {
        if (!lifecycle)
            throw MissingImplementationError(QStringLiteral("terminateNow"));
        co_return co_await lifecycle->invoke(QStringLiteral("terminateNow"));
    };
    std::function<void(const QString&)> reportFailure = [](const QString& error) {
        windowAppLog().error(QStringLiteral("[DesktopWindow] native macOS termination failed: ") + error);
    };
    std::function<void()> destroyWindow = [wm] {
        if (wm)
            wm->destroy();
    };
    co_await terminateMacosApplicationProcess(requestTermination, reportFailure, destroyWindow);
    // Reached whether the host answered or not, since a failed termination is reported and not
    // rethrown.
    if (platform.exitProcess)
        platform.exitProcess(0);
}

QCoro::Task<QVariant> DesktopWindowController::handleLifecycleCall(const QString& method)
{
    if (method == QStringLiteral("quit")) {
        // The answer is sent after the sequence has finished, or at once if a quit was already
        // under way.
        co_await quit();
        co_return QVariant(true);
    }
    if (method == QStringLiteral("reopen")) {
        open();
        co_return QVariant(true);
    }
    throw MissingImplementationError(method);
}

QCoro::Task<void> terminateMacosApplicationProcess(std::function<QCoro::Task<QVariant>()> requestTermination,
                                                   std::function<void(const QString&)> reportFailure,
                                                   std::function<void()> destroyWindow)
{
    // Failure means an exception or no answer within 2 seconds; the value the host returns is not
    // looked at. On success the window is left alone, as the host is ending the process.
    std::optional<QString> failure;
    try {
        if (!co_await withTimeout(requestTermination(), DesktopWindowController::kTerminateLimitMs))
            failure = TimeoutError(DesktopWindowController::kTerminateLimitMs).message();
    } catch (...) {
        failure = currentErrorInfo().error;
    }
    if (!failure)
        co_return;
    reportFailure(*failure);
    try {
        destroyWindow();
    } catch (...) {
        // Nothing more can be done about a window that will not go.
    }
}

// The default has no parts at all, so a controller built from it has no window to work on.
const Provider<ValueHolder<DesktopPlatform>> desktopPlatformProvider(
    "desktopPlatformProvider", [](Ref&) { return new ValueHolder<DesktopPlatform>(DesktopPlatform{}); });

// The platform is copied in when the controller is first read, so an override has to be in place
// before that.
const Provider<DesktopWindowController> desktopWindowControllerProvider("desktopWindowControllerProvider", [](Ref& ref) {
    return new DesktopWindowController(ref.read(desktopPlatformProvider)->value());
});

}  // namespace qel

#include "moc_desktop_window_controller.cpp"
