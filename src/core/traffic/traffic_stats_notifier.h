#pragma once
// Gathers the engine's counters, the connection's duration and the delay
// holders into one TrafficStats while the controller is connected; zeros
// otherwise. The connection's start time is kept as a preference so a
// restarted client counts from the real start. A counters stream that the
// core refuses, that fails or that ends while connected is logged and opened
// again after a pause that doubles up to 30 s; the speeds read zero until
// figures come again.

#include "core/connect/connect_notifier.h"
#include "core/traffic/traffic_stats.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/stream.h"
#include "vpn_core/singbox/model/singbox_outbound_group.h"
#include "vpn_core/singbox/model/singbox_stats.h"

#include <functional>

namespace qel {

// Where the engine's counters and outbound groups come from (the engine
// service unless a test replaces them).
struct TrafficSources {
    std::function<Stream<SingboxStats>()> stats;
    std::function<Stream<QList<SingboxOutboundGroup>>()> groups;
};
extern const Provider<ValueHolder<TrafficSources>> trafficSourcesProvider;

class TrafficStatsNotifier : public Holder {
    Q_OBJECT
public:
    explicit TrafficStatsNotifier(ProviderContainer& container);
    ~TrafficStatsNotifier() override;

    const TrafficStats& state() const { return m_state; }

private:
    void onController(const ConnectionStatus& next);
    void startWatching();
    void stopWatching();
    void openStats();
    void statsBroken(const QString& why);
    void set(TrafficStats stats);
    std::optional<qint64> storedStart() const;
    void saveStart(qint64 ms);
    void clearStart();

    QPointer<ProviderContainer> m_container;
    TrafficStats m_state;
    std::optional<ConnectionStatus> m_previous;
    Subscription m_stats;
    Subscription m_controller;
    Subscription m_delay;
    Subscription m_testing;
    Timer m_tick;
    Timer m_reopen;
    qint64 m_reopenDelayMs = kFirstReopenMs;

public:
    static constexpr qint64 kFirstReopenMs = 1000;
    static constexpr qint64 kLongestReopenMs = 30'000;
};

// Created on first use and kept for the run.
extern const Provider<TrafficStatsNotifier> trafficStatsNotifierProvider;

// Feeds the delay holder from the engine's outbound groups while connected.
extern const Provider<Holder> connectionDelaySyncProvider;

}  // namespace qel
