/*
 * Drives the tray icon, its menu and its speed title from application state, and turns menu clicks
 * into actions on the connection, the window and the saved choices. Changes in the watched holders
 * reach scheduleRefresh and then refresh, where buildView gathers one snapshot from which menu,
 * icon and speed title are all made. Live traffic figures take a shorter path through updateSpeed
 * and reuse the last snapshot. A click travels the other way, by its key, through handleMenuClick,
 * and the state it changes brings the next refresh. Nothing is drawn until init has run, and
 * shutdown ends the drawing for good.
 */
#include "feature/desktop/desktop_system_tray_controller.h"

#include "core/api/qel_api_exception.h"
#include "core/connect/connect_failure.h"
#include "core/connect/connect_notifier.h"
#include "core/connect/connected_node_provider.h"
#include "core/connect/connection_delay.h"
#include "core/localization/locale_preferences.h"
#include "core/node/country_notifier.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/ui/toast.h"
#include "feature/auth/data/vip_status_summary.h"
#include "feature/desktop/desktop_window_controller.h"
#include "feature/desktop/tray_route_mode.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/general_preferences.h"

#include <QTimer>

namespace qel {

namespace {

Logger& trayAppLog() { return Logger::named(QStringLiteral("app")); }

bool isChinese(ProviderContainer& c) { return languageCode(c.read(localePreferencesProvider)->value()) == u"zh"; }

// Connect-controller failures the user should see bring the window up with
// the message; anything else goes to the caller.
QCoro::Task<void> guarded(TrayCollaborators k, std::function<QCoro::Task<void>()> action)
{
    // Holds its own copy of the collaborators, so it does not depend on the caller's set staying
    // alive. The window opens before the toast, so a message raised while the window is hidden can
    // be seen.
    const std::function<void(const QString&)> show = [k](const QString& message) {
        if (k.openWindow)
            k.openWindow();
        if (k.toastError)
            k.toastError(message);
    };
    co_await showingConnectFailure(std::move(action), show);
}

}  // namespace

TrayCollaborators applicationTrayCollaborators(ProviderContainer& container)
{
    // Each function captures this guarded pointer, so a call made after the container is destroyed
    // does nothing. Holders are looked up when a function is called, not here, so building the set
    // creates none of them.
    QPointer<ProviderContainer> c(&container);
    TrayCollaborators k;
    k.toggleConnection = [c]() -> QCoro::Task<void> {
        if (c)
            co_await c->read(connectNotifierProvider)->toggle();
    };
    k.reconnect = [c]() -> QCoro::Task<void> {
        if (c)
            co_await c->read(connectNotifierProvider)->reconnect();
    };
    k.testDelay = [c]() -> QCoro::Task<void> {
        if (c)
            co_await c->read(connectNotifierProvider)->testDelay();
    };
    k.openWindow = [c] {
        if (c)
            c->read(desktopWindowControllerProvider)->open();
    };
    k.quit = [c]() -> QCoro::Task<void> {
        if (c)
            co_await c->read(desktopWindowControllerProvider)->quit();
    };
    k.toastError = [c](const QString& message) {
        if (c)
            c->read(toastProvider)->error(message);
    };
    return k;
}

const Provider<ValueHolder<TrayCollaborators>> trayCollaboratorsProvider(
    QStringLiteral("trayCollaboratorsProvider"),
    [](Ref& ref) { return new ValueHolder<TrayCollaborators>(applicationTrayCollaborators(ref.container())); });

DesktopSystemTrayController::DesktopSystemTrayController(ProviderContainer& container) : m_container(&container) {}

DesktopSystemTrayController::~DesktopSystemTrayController() = default;

TrayService* DesktopSystemTrayController::service() const
{
    return m_container ? m_container->read(trayServiceProvider) : nullptr;
}

void DesktopSystemTrayController::init()
{
    if (m_initialized)
        return;
    // Set before the refresh, because running() tests it and refresh would otherwise return at
    // once.
    m_initialized = true;
    refresh();
    // A shutdown that came before init leaves running() false, and then no tool tip is set either.
    if (!running())
        return;
    try {
        if (TrayService* tray = service())
            tray->setToolTip(QStringLiteral("QEL"));
    } catch (...) {
        trayAppLog().warning(QStringLiteral("[Tray] tool tip failed: ") + currentErrorInfo().error);
    }
}

TrayViewState DesktopSystemTrayController::buildView()
{
    ProviderContainer& c = *m_container;
    TrayViewState view;
    view.translations = c.read(translationsProvider)->value();
    const bool chinese = isChinese(c);
    view.status = c.read(connectNotifierProvider)->state();
    const std::optional<ConnectedNodeInfo> node = c.read(connectedNodeProvider)->value();
    const ServerSelection::Ptr selection = c.read(serverSelectionNotifierProvider)->value();
    const CountrysState lines = c.read(countryNotifierProvider)->value();

    // The first view built without any lines asks for them, once per controller. The load waits
    // for the event loop, so the changes it makes to the holder cannot arrive while this view is
    // still being put together.
    if (lines.kind() == CountrysState::Kind::none && !m_linesRequested) {
        m_linesRequested = true;
        QPointer<ProviderContainer> container(m_container);
        QTimer::singleShot(0, this, [container] {
            if (container)
                container->read(countryNotifierProvider)->loadServers();
        });
    }

    // Line keys are positions within the lists just read, so the lookup used by handleMenuClick is
    // replaced together with the groups that go into the menu.
    auto [groups, byKey] = trayLineGroups(lines, *selection, chinese);
    m_lineByKey = std::move(byKey);

    // Left unset unless connected, so a node remembered from an earlier connection does not show
    // up in the status item; the server label then falls back to the user's selection.
    if (view.status.isConnected() && node)
        view.nodeLabel = trayNodeLabel(*node, chinese, c.read(levelNamesProvider)->value());
    view.routeMode = c.read(trayRouteModeProvider)->mode();
    view.isAuto = selection->isAuto();
    view.serverLabel = view.nodeLabel ? *view.nodeLabel : selection->getDisplayName(chinese);
    view.lineGroups = std::move(groups);
    // None counts as loading because the request above has been queued or was made before.
    view.linesLoading = lines.kind() == CountrysState::Kind::loading || lines.kind() == CountrysState::Kind::none;
    view.delayMs = c.read(connectionDelayProvider)->value();
    view.isTestingDelay = c.read(isTestingDelayProvider)->value();
    view.speedView = c.read(Preferences::desktopTraySpeedView)->value();
    return view;
}

void DesktopSystemTrayController::refresh()
{
    if (!running() || !m_container)
        return;
    try {
        // Stored before the steps below, since applySpeed decides from m_lastView whether the
        // title is shown at all. If buildView throws, the previous view stays in place.
        m_lastView = buildView();
        TrayService* tray = service();
        tray->setContextMenu(buildTrayMenu(*m_lastView));
        applyIcon(trayIconStateOf(m_lastView->status));
        // Forced, so the title is handed over even when its text is unchanged, and the 900 ms
        // limit of updateSpeed does not hold back a switch of the speed view or of the connection.
        applySpeed(m_container->read(trafficStatsNotifierProvider)->state(), true);
    } catch (...) {
        // The next change tries again.
        trayAppLog().warning(QStringLiteral("[Tray] refresh failed: ") + currentErrorInfo().error);
    }
}

void DesktopSystemTrayController::scheduleRefresh()
{
    if (!running())
        return;
    m_refreshTimer.start(kRefreshDelayMs, [this] { refresh(); });
}

void DesktopSystemTrayController::updateSpeed(const TrafficStats& stats)
{
    if (!running())
        return;
    const qint64 now = Clock::instance().nowMs();
    // Figures that come too early are dropped, not kept for later. With one accepted at 1000 ms,
    // the next at 1500 is ignored and one at 1900 passes, since 900 is not below the limit.
    if (now - m_lastSpeedAt < kSpeedIntervalMs)
        return;
    m_lastSpeedAt = now;
    try {
        applySpeed(stats, false);
    } catch (...) {
        trayAppLog().warning(QStringLiteral("[Tray] speed title failed: ") + currentErrorInfo().error);
    }
}

void DesktopSystemTrayController::applyIcon(TrayIconState state)
{
    if (state == TrayIconState::connecting) {
        // Refreshes can repeat while a connection is being made; a blink already under way keeps
        // its timer and phase instead of starting over with each one.
        if (!m_blinkTimer.isActive()) {
            // The connecting picture shows now, so the first tick turns it off.
            m_blinkPhase = true;
            m_blinkTimer.start(kBlinkMs, [this] { blinkTick(); }, true);
        }
    } else {
        // Stopped before the final picture is set, or a later tick would put the connecting or
        // disconnected picture over the connected one.
        m_blinkTimer.stop();
    }
    setIcon(state);
}

void DesktopSystemTrayController::blinkTick()
{
    // The pictures alternate every 500 ms: connecting at the start, disconnected after 500,
    // connecting again after 1000.
    m_blinkPhase = !m_blinkPhase;
    try {
        setIcon(m_blinkPhase ? TrayIconState::connecting : TrayIconState::disconnected);
    } catch (...) {
        trayAppLog().warning(QStringLiteral("[Tray] icon failed: ") + currentErrorInfo().error);
    }
}

void DesktopSystemTrayController::setIcon(TrayIconState state)
{
    if (!running())
        return;
    const QString asset = trayIconAsset(state);
    // Refreshes often end in the same picture, so the tray is called only when the asset changes.
    // The asset is remembered after the call has succeeded; one that throws is therefore tried
    // again next time.
    if (m_lastIconAsset == asset)
        return;
    service()->setIcon(asset, true);
    m_lastIconAsset = asset;
}

void DesktopSystemTrayController::applySpeed(const TrafficStats& stats, bool force)
{
    if (!running() || !m_lastView)
        return;
    // Both conditions come from the last snapshot, not from the holders, so live figures follow
    // the same state as the menu on display. When either fails, both parts are sent empty, which
    // clears the figures.
    const bool shown = m_lastView->speedView && m_lastView->status.isConnected();
    const QString up = shown ? formatTraySpeed(stats.uploadSpeed) + QStringLiteral("↑") : QString();
    const QString down = shown ? formatTraySpeed(stats.downloadSpeed) + QStringLiteral("↓") : QString();
    // Serves just for the comparison: the line break keeps the two parts apart, while the tray
    // receives them separately.
    const QString title = up + u'\n' + down;
    if (!force && m_lastSpeedTitle == title)
        return;
    m_lastSpeedTitle = title;
    service()->setSpeedTitle(up, down);
}

QCoro::Task<void> DesktopSystemTrayController::handleMenuClick(std::optional<QString> key)
{
    if (!key || !running() || !m_container)
        co_return;
    QPointer<ProviderContainer> c(m_container);
    // A copy, so the actions below stay callable across every suspension, even if the provider's
    // holder is gone by then.
    const TrayCollaborators k = c->read(trayCollaboratorsProvider)->value();
    const QString id = *key;

    if (id == u"open") {
        if (k.openWindow)
            k.openWindow();
    } else if (id == u"quit") {
        if (k.quit)
            co_await k.quit();
    } else if (id == u"toggle") {
        co_await guarded(k, k.toggleConnection);
    } else if (id == u"route:smart" || id == u"route:global") {
        // Needs no reconnect here, unlike the line choices below. The menu's ticks follow through
        // the sync provider's listener.
        c->read(trayRouteModeProvider)->setMode(id == u"route:smart" ? ConnectionMode::smart : ConnectionMode::global);
    } else if (id == u"connectivity") {
        if (k.testDelay)
            co_await k.testDelay();
    } else if (id == u"speedView") {
        auto* speedView = c->read(Preferences::desktopTraySpeedView);
        co_await speedView->update(!speedView->value());
    } else if (id == u"line:auto") {
        auto* selection = c->read(serverSelectionNotifierProvider);
        // Read before the mode is switched, as afterwards it would be true in every case. Choosing
        // automatic again while it is already on must not interrupt the connection with a
        // reconnect.
        const bool wasAuto = selection->value()->isAuto();
        selection->setAutoMode();
        if (!wasAuto)
            co_await guarded(k, k.reconnect);
    } else if (const auto it = m_lineByKey.constFind(id); it != m_lineByKey.constEnd()) {
        // Chosen again, the same line still asks for a reconnect; the
        // controller ignores it while disconnected.
        const CountryModel line = it.value();
        // The line was copied out of the map because a refresh during this wait can replace
        // m_lineByKey. The choice is recorded in both holders before the reconnect, so that the
        // reconnect finds the new line selected.
        co_await c->read(countryNotifierProvider)->selectCountry(line);
        // The container may have been destroyed during the wait, and the guarded pointer is then
        // null.
        if (!c)
            co_return;
        c->read(serverSelectionNotifierProvider)->setManualMode(line);
        co_await guarded(k, k.reconnect);
    }
}

void DesktopSystemTrayController::shutdown()
{
    if (m_shutDown)
        return;
    // Set first, so that running() is false for whatever still calls in while the icon is being
    // removed, and nothing draws on the tray again.
    m_shutDown = true;
    m_refreshTimer.stop();
    m_blinkTimer.stop();
    try {
        if (TrayService* tray = service())
            tray->destroy();
    } catch (...) {
        trayAppLog().warning(QStringLiteral("[Tray] removing the icon failed: ") + currentErrorInfo().error);
    }
}

const Provider<DesktopSystemTrayController> desktopSystemTrayControllerProvider(
    QStringLiteral("desktopSystemTrayControllerProvider"),
    [](Ref& ref) { return new DesktopSystemTrayController(ref.container()); });

// The returned holder is empty; its lifetime is what keeps the listeners below registered. The
// controller is read, not listened to, and held by a guarded pointer, so a change arriving after
// it is gone is ignored.
const Provider<Holder> desktopTraySyncProvider(QStringLiteral("desktopTraySyncProvider"), [](Ref& ref) {
    QPointer<DesktopSystemTrayController> tray(ref.read(desktopSystemTrayControllerProvider));
    // Takes auto* so that one function serves holders of different types. The holders it is
    // registered with are those buildView reads; a new one read there needs a listener here too,
    // or the menu goes stale.
    const auto refresh = [tray](auto*) {
        if (tray)
            tray->scheduleRefresh();
    };
    ref.listen(connectNotifierProvider, refresh);
    ref.listen(connectedNodeProvider, refresh);
    ref.listen(levelNamesProvider, refresh);
    ref.listen(trayRouteModeProvider, refresh);
    ref.listen(serverSelectionNotifierProvider, refresh);
    ref.listen(countryNotifierProvider, refresh);
    ref.listen(connectionDelayProvider, refresh);
    ref.listen(isTestingDelayProvider, refresh);
    ref.listen(Preferences::desktopTraySpeedView, refresh);
    ref.listen(translationsProvider, refresh);
    ref.listen(localePreferencesProvider, refresh);
    // Traffic changes too often for a full rebuild of the menu, so it goes to the throttled speed
    // title.
    ref.listen(trafficStatsNotifierProvider, [tray](TrafficStatsNotifier* stats) {
        if (tray)
            tray->updateSpeed(stats->state());
    });
    return new Holder;
});

}  // namespace qel

#include "moc_desktop_system_tray_controller.cpp"
