/*
 * Turns the connect notifier's changes between connected and not connected into history records.
 * Listeners keep the latest node and traffic totals, while onController() acts on the changes: the
 * start of a period fixes its time, account and mode, and the end combines all of this into one
 * record and hands it to the history.
 */
#include "feature/history/connection_history_recorder.h"

#include "core/connect/connect_notifier.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "foundation/utils/clock.h"
#include "feature/history/connection_history_store.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

ConnectionHistoryRecorder::ConnectionHistoryRecorder(ProviderContainer& container) : m_container(&container)
{
    m_stats = container.listen(trafficStatsNotifierProvider, [this](TrafficStatsNotifier* n) {
        // Readings count only during a period, and those with zero duration are passed over, so
        // statistics reset at a disconnect do not wipe the last totals.
        if (m_start && n->state().durationSeconds > 0)
            m_last = n->state();
    });
    m_nodes = container.listen(connectedNodeProvider, [this](ValueHolder<std::optional<ConnectedNodeInfo>>* h) {
        // An emptied node is ignored, so the record can still name it after the connection has
        // ended.
        if (h->value())
            m_node = h->value();
    });
    m_controller = container.listen(
        connectNotifierProvider, [this](ConnectNotifier* n) { onController(n->state().isConnected()); }, true);
}

void ConnectionHistoryRecorder::onController(bool connected)
{
    // Before the first report the state counts as not connected: a first "connected" opens a
    // period, a first "not connected" writes nothing.
    const bool was = m_wasConnected.value_or(false);
    m_wasConnected = connected;
    if (!m_container)
        return;
    if (connected && !was) {
        m_start = Clock::instance().now();
        m_owner = m_container->read(Preferences::userId)->value();
        if (const auto& current = m_container->read(connectedNodeProvider)->value())
            m_node = current;
        m_mode = enumName(m_container->read(connectionModeProvider)->value());
        m_last = TrafficStats{};
        return;
    }
    if (connected || !was || !m_start)
        return;
    ConnectionRecord r;
    if (m_node) {
        r.countryName = m_node->countryName;
        r.englishName = m_node->englishName;
        r.isoCode = m_node->isoCode;
        r.lineName = m_node->lineName;
        r.nodeId = m_node->nodeId;
        r.group = qMax(0, groupLevelCode(m_node->level));
        r.isAuto = m_node->isAuto;
    }
    r.start = *m_start;
    r.end = Clock::instance().now();
    r.up = m_last.uploadTotal;
    r.down = m_last.downloadTotal;
    r.mode = m_mode;
    // Cleared before the length check, so a period too short to record is closed as well. One of
    // 999 ms is dropped, one of 1000 ms is kept.
    m_start.reset();
    m_last = TrafficStats{};
    if (r.durationMs() < 1000)
        return;
    auto* history = m_container->read(connectionHistoryProvider);
    // If the loaded history belongs to another account by now, the record goes straight into the
    // stored history of its owner.
    if (history->belongsTo(m_owner))
        history->add(std::move(r));
    else
        ConnectionHistoryStore::addTo(loadedSharedPreferences(*m_container), m_owner, std::move(r));
}

const Provider<ConnectionHistoryRecorder> connectionHistoryRecorderProvider(
    QStringLiteral("connectionHistoryRecorderProvider"),
    [](Ref& ref) { return new ConnectionHistoryRecorder(ref.container()); });

}  // namespace qel
