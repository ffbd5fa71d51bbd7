/*
 * Turns the controller's status changes into a running or stopped watch over the engine's
 * counters. TrafficStatsNotifier reacts when the status crosses between connected and not
 * connected: it opens the counters stream, starts a one-second duration tick, and later stops both
 * and zeroes the state. DelaySync works beside it and writes the delay from the outbound groups
 * into connectionDelayProvider, which the notifier listens to and copies into its own state. Both
 * take their streams from trafficSourcesProvider.
 */
#include "core/traffic/traffic_stats_notifier.h"

#include "core/connect/connection_delay.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/preferences_provider.h"
#include "vpn_core/singbox/service/singbox_service.h"

namespace qel {

const Provider<ValueHolder<TrafficSources>> trafficSourcesProvider(QStringLiteral("trafficSourcesProvider"), [](Ref& ref) {
    // The functions may be called after the container is gone; the guarded pointer then yields an
    // empty stream, which the users of these sources test with isValid().
    QPointer<ProviderContainer> c(&ref.container());
    TrafficSources sources;
    sources.stats = [c]() -> Stream<SingboxStats> {
        if (!c)
            return {};
        return c->read(singboxServiceProvider)->watchStats();
    };
    sources.groups = [c]() -> Stream<QList<SingboxOutboundGroup>> {
        if (!c)
            return {};
        return c->read(singboxServiceProvider)->watchActiveGroups();
    };
    return new ValueHolder<TrafficSources>(std::move(sources));
});

TrafficStatsNotifier::TrafficStatsNotifier(ProviderContainer& container) : m_container(&container)
{
    m_testing = container.listen(isTestingDelayProvider, [this](ValueHolder<bool>* h) {
        m_state.isTestingDelay = h->value();
        emit changed();
    });
    m_delay = container.listen(connectionDelayProvider, [this](ValueHolder<qint64>* h) {
        m_state.delayMs = h->value();
        emit changed();
    });
    m_controller = container.listen(connectNotifierProvider,
                                    [this](ConnectNotifier* n) { onController(n->state()); });
    const ConnectionStatus now = container.read(connectNotifierProvider)->state();
    // Set before startWatching(), because statsBroken() ignores a broken stream unless the
    // previous status is connected, and the first open can already fail. No new start time is
    // saved on this path, so one stored by an earlier run stays in use.
    m_previous = now;
    if (now.isConnected())
        startWatching();
}

TrafficStatsNotifier::~TrafficStatsNotifier() { stopWatching(); }

void TrafficStatsNotifier::onController(const ConnectionStatus& next)
{
    // Only a crossing counts: a second connected status in a row changes nothing, and with no
    // previous status the connection counts as new.
    const bool was = m_previous && m_previous->isConnected();
    m_previous = next;
    if (!was && next.isConnected()) {
        // Saved first so that startWatching() finds this connection's time and not one left from
        // before.
        saveStart(Clock::instance().nowMs());
        startWatching();
    } else if (was && !next.isConnected()) {
        clearStart();
        // The watch ends before the state is zeroed, so no further counters are written over the
        // zeros.
        stopWatching();
        set(TrafficStats{});
    }
}

// A store that is not loaded, a missing entry, a value of zero or less and a value of another type
// all count as no start time.
std::optional<qint64> TrafficStatsNotifier::storedStart() const
{
    const PreferencesStorePtr store = m_container ? loadedSharedPreferences(*m_container) : nullptr;
    if (!store)
        return std::nullopt;
    try {
        const auto v = store->getInt(Preferences::connectionStartedAt.key());
        if (v && *v > 0)
            return v;
    } catch (...) {
        // Another kind of value: no start time.
    }
    return std::nullopt;
}

void TrafficStatsNotifier::saveStart(qint64 ms)
{
    if (m_container && loadedSharedPreferences(*m_container))
        m_container->read(Preferences::connectionStartedAt)->update(ms);
}

void TrafficStatsNotifier::clearStart()
{
    if (m_container && loadedSharedPreferences(*m_container))
        m_container->read(Preferences::connectionStartedAt)->reset();
}

void TrafficStatsNotifier::startWatching()
{
    // Drops any earlier stream, tick and pending reopening, so a repeated start does not leave two
    // running.
    stopWatching();
    if (!m_container)
        return;
    qint64 start = 0;
    if (const auto stored = storedStart()) {
        start = *stored;
    } else {
        start = Clock::instance().nowMs();
        saveStart(start);
    }
    m_reopenDelayMs = kFirstReopenMs;
    openStats();
    // Whole seconds, rounded down: 3999 ms after the start reads 3.
    m_state.durationSeconds = (Clock::instance().nowMs() - start) / 1000;
    m_tick.start(
        1000,
        [this] {
            // The stored time is read again at each tick; when there is none, the duration stays
            // as it was.
            const auto stored = storedStart();
            if (!stored)
                return;
            m_state.durationSeconds = (Clock::instance().nowMs() - *stored) / 1000;
            emit changed();
        },
        true);
    // Zeroing the state at a disconnect also cleared these copies, so they are taken from their
    // holders again.
    m_state.delayMs = m_container->read(connectionDelayProvider)->value();
    m_state.isTestingDelay = m_container->read(isTestingDelayProvider)->value();
    emit changed();
}

void TrafficStatsNotifier::openStats()
{
    // After a break the old subscription is still held, since statsBroken() leaves it alone; it is
    // released here before the next one.
    m_stats.cancel();
    if (!m_container)
        return;
    const TrafficSources sources = m_container->read(trafficSourcesProvider)->value();
    if (!sources.stats)
        return;
    Stream<SingboxStats> stream;
    try {
        stream = sources.stats();
    } catch (...) {
        // A refusal, an invalid stream, an error and an end all go through statsBroken(), so they
        // share one pause and one log message.
        statsBroken(QStringLiteral("refused: ") + currentErrorInfo().error);
        return;
    }
    if (!stream.isValid()) {
        statsBroken(QStringLiteral("no stream"));
        return;
    }
    QPointer<TrafficStatsNotifier> self(this);
    m_stats = stream.listen(
        [this](const SingboxStats& s) {
            // Figures have arrived, so the next break starts again from the shortest pause; the
            // doubling only builds up over failures with no figures between them.
            m_reopenDelayMs = kFirstReopenMs;
            m_state.uploadSpeed = double(s.uplink);
            m_state.downloadSpeed = double(s.downlink);
            m_state.uploadTotal = s.uplinkTotal;
            m_state.downloadTotal = s.downlinkTotal;
            m_state.connectionsIn = s.connectionsIn;
            m_state.connectionsOut = s.connectionsOut;
            emit changed();
        },
        [self](const ErrorInfo& e) {
            if (self)
                self->statsBroken(QStringLiteral("failed: ") + e.error);
        },
        [self] {
            if (self)
                self->statsBroken(QStringLiteral("ended"));
        });
}

// Called from inside the stream's own delivery too: the stream is left
// alone here and replaced when the pause is over.
void TrafficStatsNotifier::statsBroken(const QString& why)
{
    // A stream may report an error and then its end. The pending timer makes the second report a
    // no-op, so one break gives one reopening and one doubling.
    if (!m_previous || !m_previous->isConnected() || m_reopen.isActive())
        return;
    Logger::named(QStringLiteral("TrafficStatsNotifier"))
        .warning(QStringLiteral("traffic counters stream %1; opening it again in %2 ms").arg(why).arg(m_reopenDelayMs));
    // Listeners are told only when a speed really drops to zero, not at each further failure.
    // Totals and connection counts keep their last values.
    if (m_state.uploadSpeed != 0 || m_state.downloadSpeed != 0) {
        m_state.uploadSpeed = 0;
        m_state.downloadSpeed = 0;
        emit changed();
    }
    m_reopen.start(m_reopenDelayMs, [this] { openStats(); });
    // Doubled for the next break: 1000, 2000, 4000, 8000, 16000, then 30000 in place of 32000.
    m_reopenDelayMs = qMin(m_reopenDelayMs * 2, kLongestReopenMs);
}

void TrafficStatsNotifier::stopWatching()
{
    // A reopening left pending would open the counters again after the disconnect.
    m_reopen.stop();
    m_stats.cancel();
    m_tick.stop();
}

void TrafficStatsNotifier::set(TrafficStats stats)
{
    m_state = stats;
    emit changed();
}

const Provider<TrafficStatsNotifier> trafficStatsNotifierProvider(
    QStringLiteral("trafficStatsNotifierProvider"),
    [](Ref& ref) { return new TrafficStatsNotifier(ref.container()); });

namespace {

// Holds a subscription to the outbound groups while connected and passes on the delay of the first
// item in the first group.
class DelaySync final : public Holder {
public:
    explicit DelaySync(ProviderContainer& container) : m_container(&container)
    {
        m_controller = container.listen(
            connectNotifierProvider, [this](ConnectNotifier* n) { follow(n->state().isConnected()); }, true);
    }

private:
    void follow(bool connected)
    {
        m_connected = connected;
        if (!connected) {
            m_groups.cancel();
            return;
        }
        // Another connected status must not replace a subscription that is still active.
        if (m_groups.isActive() || !m_container)
            return;
        const TrafficSources sources = m_container->read(trafficSourcesProvider)->value();
        if (!sources.groups)
            return;
        Stream<QList<SingboxOutboundGroup>> stream;
        try {
            stream = sources.groups();
        } catch (...) {
            // Nothing is scheduled after a refusal; the next connected status from the controller
            // tries again.
            return;
        }
        if (!stream.isValid())
            return;
        m_groups = stream.listen([this](const QList<SingboxOutboundGroup>& groups) {
            // Stays 0 when there is no group or no item. keptDelay() then decides whether a value
            // is passed on at all; without one the holder keeps what it has.
            qint64 delay = 0;
            if (!groups.isEmpty() && !groups.first().items.isEmpty())
                delay = groups.first().items.first().urlTestDelay;
            const auto kept = keptDelay(delay);
            if (kept && m_connected && m_container)
                m_container->read(connectionDelayProvider)->set(*kept);
        });
    }

    QPointer<ProviderContainer> m_container;
    Subscription m_controller;
    Subscription m_groups;
    bool m_connected = false;
};

}  // namespace

const Provider<Holder> connectionDelaySyncProvider(QStringLiteral("connectionDelaySyncProvider"),
                                                   [](Ref& ref) { return new DelaySync(ref.container()); });

}  // namespace qel

#include "moc_traffic_stats_notifier.cpp"
