#pragma once
// The application's one desktop window: preparing it before the first frame,
// hiding and showing it, and the orderly quit that stops the tunnel, removes
// the tray icon and ends the process.

#include "foundation/providers/provider_container.h"
#include "feature/desktop/lifecycle_channel.h"
#include "feature/desktop/window_manager.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>

namespace qel {

// What the window controller needs from the rest of the application; the
// application fills it in, tests fill it with recording fakes.
struct DesktopPlatform {
    WindowManager* windowManager = nullptr;
    LifecycleChannel* lifecycle = nullptr;
    // Stops the connection without the usual pause (the connect controller's stop).
    std::function<QCoro::Task<void>()> stopConnection;
    // Stops the tray's timers and removes its icon.
    std::function<QCoro::Task<void>()> shutdownTray;
    std::function<void(int)> exitProcess;
};

class DesktopWindowController : public Holder {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 740;
    static constexpr qint64 kStopLimitMs = 12'000;
    static constexpr qint64 kTerminateLimitMs = 2'000;

    explicit DesktopWindowController(DesktopPlatform platform);

    QCoro::Task<void> init();
    void open();
    void close();
    QCoro::Task<void> quit();
    QCoro::Task<QVariant> handleLifecycleCall(const QString& method);

    bool initialized() const { return m_initialized; }
    bool quitRequested() const { return m_quitRequested; }

private:
    DesktopPlatform m_platform;
    bool m_initialized = false;
    bool m_quitRequested = false;
};

// Ends a macOS-style application: ask the host, report a failure, destroy
// the window; waits for the host at most 2 s.
QCoro::Task<void> terminateMacosApplicationProcess(std::function<QCoro::Task<QVariant>()> requestTermination,
                                                   std::function<void(const QString&)> reportFailure,
                                                   std::function<void()> destroyWindow);

// The platform parts of the run; the application overrides it.
extern const Provider<ValueHolder<DesktopPlatform>> desktopPlatformProvider;
extern const Provider<DesktopWindowController> desktopWindowControllerProvider;

}  // namespace qel
