#pragma once
// The tray icon, its menu and its speed title, rebuilt from the state
// holders and carrying out menu clicks. The desktop shell starts it after
// the first frame and hands it every click; the orderly quit shuts it down.
// Before init and after shutdown every operation does nothing.

#include "core/traffic/traffic_stats.h"
#include "feature/desktop/tray/tray_menu.h"
#include "feature/desktop/tray/tray_service.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>

namespace qel {

// What menu clicks do to the rest of the application: the connect
// controller, the window and the error toast. The application's set binds
// the real holders; tests record.
struct TrayCollaborators {
    std::function<QCoro::Task<void>()> toggleConnection;
    std::function<QCoro::Task<void>()> reconnect;
    std::function<QCoro::Task<void>()> testDelay;
    std::function<void()> openWindow;
    std::function<QCoro::Task<void>()> quit;
    std::function<void(const QString&)> toastError;
};

TrayCollaborators applicationTrayCollaborators(ProviderContainer& container);
extern const Provider<ValueHolder<TrayCollaborators>> trayCollaboratorsProvider;

class DesktopSystemTrayController : public Holder {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshDelayMs = 150;
    static constexpr qint64 kBlinkMs = 500;
    static constexpr qint64 kSpeedIntervalMs = 900;

    explicit DesktopSystemTrayController(ProviderContainer& container);
    ~DesktopSystemTrayController() override;

    // Once: the first menu and icon, then the tool tip.
    void init();
    // Hands the tray a menu, icon and speed title built from the holders now.
    void refresh();
    // A refresh 150 ms after the last of a burst of changes.
    void scheduleRefresh();
    // The speed title from live figures, at most every 900 ms.
    void updateSpeed(const TrafficStats& stats);
    // Carries out the menu item of key; unknown keys do nothing.
    QCoro::Task<void> handleMenuClick(std::optional<QString> key);
    // Once: stops the timers and removes the icon.
    void shutdown();

    bool initialized() const { return m_initialized; }
    bool isShutDown() const { return m_shutDown; }
    const std::optional<TrayViewState>& lastView() const { return m_lastView; }

private:
    bool running() const { return m_initialized && !m_shutDown; }
    TrayViewState buildView();
    void applyIcon(TrayIconState state);
    void setIcon(TrayIconState state);
    void blinkTick();
    void applySpeed(const TrafficStats& stats, bool force);
    TrayService* service() const;

    QPointer<ProviderContainer> m_container;
    bool m_initialized = false;
    bool m_shutDown = false;
    Timer m_refreshTimer;
    Timer m_blinkTimer;
    bool m_blinkPhase = false;
    std::optional<QString> m_lastIconAsset;
    std::optional<QString> m_lastSpeedTitle;
    qint64 m_lastSpeedAt = 0;
    bool m_linesRequested = false;
    QMap<QString, CountryModel> m_lineByKey;
    std::optional<TrayViewState> m_lastView;
};

// One per container, created on first read.
extern const Provider<DesktopSystemTrayController> desktopSystemTrayControllerProvider;

// Keeps the tray in step with the holders its menu shows: every change leads
// to a (debounced) refresh, live figures to the speed title. The application
// entry keeps it alive for the whole run; reading it starts the sync.
extern const Provider<Holder> desktopTraySyncProvider;

}  // namespace qel
