/*
 * Folds the connection status, traffic figures, node, line selection, application state and
 * language into one set of display values for the page. bind() subscribes to the sources, and
 * their handlers carry no data: recompute() reads everything afresh and emits changed() once if
 * the set differs. Traffic updates that arrive off screen only leave a mark, which setOnScreen()
 * works off later. Taps go the other way, into the notifiers or the router, and show here only
 * when the changed state comes back through the same subscriptions.
 */
#include "feature/home/home_connection_model.h"

#include "core/connect/connect_failure.h"
#include "core/connect/connect_notifier.h"
#include "core/connect/connected_node_provider.h"
#include "core/localization/locale_preferences.h"
#include "core/node/country_notifier.h"
#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/ui/toast.h"
#include "feature/app/app_notifier.h"
#include "feature/servers/line_group.h"
#include "foundation/logger/logger.h"
#include "gen/translations.h"

namespace qel {

namespace {

// The toggle runs on after the tap. Its progress shows through the state;
// a failure shows its message here as the tray shows it (a connect that
// cannot start for a local reason would otherwise only fall back to idle).
QCoro::Task<void> runToggle(QPointer<ConnectNotifier> notifier, QPointer<ProviderContainer> container)
{
    // Both pointers are taken by value, so they live in the coroutine's own frame after the tap
    // handler has returned.
    if (!notifier)
        co_return;
    // A named local, not a temporary: the captured pointer lives in the closure, which must
    // outlast every suspension of the coroutine started from it.
    const std::function<QCoro::Task<void>()> toggle = [notifier]() -> QCoro::Task<void> {
        if (notifier)
            co_await notifier->toggle();
    };
    const std::function<void(const QString&)> show = [container](const QString& message) {
        if (container)
            container->read(toastProvider)->error(message);
    };
    // Nobody awaits this task, so an exception has to end here or it would go unnoticed.
    try {
        co_await showingConnectFailure(toggle, show);
    } catch (...) {
        Logger::named(QStringLiteral("HomeConnectionModel")).warning(QStringLiteral("toggle failed"), currentErrorInfo().error);
    }
}

bool chineseDisplay(AppLocale locale) { return locale == AppLocale::zh || locale == AppLocale::zhTw; }

}  // namespace

void HomeConnectionModel::bind(ProviderContainer&)
{
    auto again = [this](auto*) { recompute(); };
    watch(connectNotifierProvider, again);
    // A change from another source still runs the full recompute() off screen, which brings the
    // figures up to date as well and clears the mark.
    watch(trafficStatsNotifierProvider, [this](auto*) {
        if (m_onScreen)
            recompute();
        else
            m_stale = true;
    });
    watch(connectedNodeProvider, again);
    watch(serverSelectionNotifierProvider, again);
    watch(countryNotifierProvider, again);
    watch(appNotifierProvider, again);
    watch(localePreferencesProvider, again);
    watch(translationsProvider, again);
}

void HomeConnectionModel::recompute()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    m_stale = false;
    const ConnectionStatus& status = c->read(connectNotifierProvider)->state();
    const TrafficStats& stats = c->read(trafficStatsNotifierProvider)->state();
    const auto& node = c->read(connectedNodeProvider)->value();
    const ServerSelection::Ptr selection = c->read(serverSelectionNotifierProvider)->value();
    const CountrysState& lines = c->read(countryNotifierProvider)->value();
    const AppState& app = c->read(appNotifierProvider)->state();
    const bool chinese = chineseDisplay(c->read(localePreferencesProvider)->value());
    const Translations& t = c->read(translationsProvider)->translations();

    const RocketPhase phase = rocketPhaseOf(status);
    const PhaseTexts texts = phaseTexts(phase, t);
    // Outside orbit the clock is empty, so the last duration does not stay beside the caption.
    const QString clock = phase == RocketPhase::orbit ? durationClock(stats.durationSeconds) : QString();

    // The connected node's code wins; the selected country fills in when there is no node or its
    // code is empty. A node with code "" and a selected country "JP" therefore gives the flag for
    // "JP", while the name below still comes from the node.
    QString iso = node ? node->isoCode : QString();
    if (iso.isEmpty() && selection && selection->country())
        iso = selection->country()->isoCode;
    QString server;
    if (node)
        server = chinese ? node->countryName : node->englishName;
    else if (selection)
        server = selection->getDisplayName(chinese);

    const QString modeText = app.routeMode == RouteMode::smart ? t.settings().smart() : t.settings().global();
    // Without a selection, or when no group is found for its country, the label stays empty and
    // the tier 0.
    const auto group = selection ? groupOfLine(lines, selection->country()) : std::nullopt;
    const QString label = group ? qel::groupLabel(*group) : QString();
    const int tier = group ? qel::groupTier(*group) : 0;
    const CardStats tiles = cardStats(phase, stats);

    // Taken before the first assignment below and compared with the same list taken after the last
    // one. The two must name the same fields in the same order: a field left out of both would
    // change without a signal, and one left out of a single list would make every pass look like a
    // change.
    const QVariantList before{enumName(m_phase), m_switching, m_texts.pill, m_texts.caption, m_texts.title,
                              m_texts.orbLabel, m_texts.barStatus, m_clock, m_flagCode, m_serverName, m_latency,
                              m_delayMs, m_bars.lit, m_bars.colour, m_groupLabel, m_groupTier,
                              m_stats.download.value, m_stats.download.unit, m_stats.upload.value,
                              m_stats.upload.unit, m_stats.time.value, m_stats.active, m_barShown, m_speedLine,
                              m_routeMode};
    m_phase = phase;
    m_switching = isSwitching(status);
    m_texts = texts;
    m_clock = clock;
    // The qel:: prefix is needed here and for speedLine: the class has getters of the same names,
    // which would hide the free functions.
    m_flagCode = qel::flagCode(iso);
    m_serverName = server;
    m_delayMs = stats.delayMs;
    m_latency = routeLatencyText(modeText, stats.delayMs, t.home().timeout());
    m_bars = signalBarsFor(stats.delayMs);
    m_groupLabel = label;
    m_groupTier = tier;
    m_stats = tiles;
    m_barShown = app.showFloatingButton;
    m_speedLine = qel::speedLine(phase, stats.downloadSpeed, stats.uploadSpeed);
    m_routeMode = enumName(app.routeMode);
    const QVariantList after{enumName(m_phase), m_switching, m_texts.pill, m_texts.caption, m_texts.title,
                             m_texts.orbLabel, m_texts.barStatus, m_clock, m_flagCode, m_serverName, m_latency,
                             m_delayMs, m_bars.lit, m_bars.colour, m_groupLabel, m_groupTier,
                             m_stats.download.value, m_stats.download.unit, m_stats.upload.value,
                             m_stats.upload.unit, m_stats.time.value, m_stats.active, m_barShown, m_speedLine,
                             m_routeMode};
    // One signal serves every property but onScreen, so each emit makes the page read them all
    // again; a pass that ends in equal values stays silent.
    if (after != before)
        emit changed();
}

void HomeConnectionModel::setOnScreen(bool onScreen)
{
    if (m_onScreen == onScreen)
        return;
    m_onScreen = onScreen;
    emit onScreenChanged();
    // With no mark set, nothing was held back and the values are already current.
    if (m_onScreen && m_stale)
        recompute();
}

void HomeConnectionModel::toggle()
{
    // Decided on the state the card shows now.
    if (m_switching || !container())
        return;
    // Counts only taps that passed the guard, not those ignored while switching.
    ++m_toggles;
    runToggle(read(connectNotifierProvider), container());
}

void HomeConnectionModel::launch() { toggle(); }

void HomeConnectionModel::barLaunch()
{
    if (!m_barShown)
        return;
    toggle();
}

void HomeConnectionModel::chooseRouteMode(const QString& mode)
{
    // m_routeMode is not touched here; the chosen card follows once the application state reports
    // its mode.
    if (auto* app = read(appNotifierProvider))
        app->setRouteMode(mode);
}

void HomeConnectionModel::openServers()
{
    if (auto* router = read(appRouterProvider))
        router->push(RoutePaths::servers);
}

}  // namespace qel

#include "moc_home_connection_model.cpp"
