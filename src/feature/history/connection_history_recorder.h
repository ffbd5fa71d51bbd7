#pragma once
// Writes one history record per connected period of at least one second:
// it watches the controller, the node in use and the traffic statistics.
// The record goes to the account signed in when the period began, also
// when that account is gone by its end (an expired session).

#include "core/connect/connected_node_provider.h"
#include "foundation/providers/provider_container.h"
#include "core/traffic/traffic_stats.h"

namespace qel {

class ConnectionHistoryRecorder : public Holder {
public:
    explicit ConnectionHistoryRecorder(ProviderContainer& container);

private:
    void onController(bool connected);

    QPointer<ProviderContainer> m_container;
    std::optional<QDateTime> m_start;
    std::optional<QString> m_owner;
    std::optional<ConnectedNodeInfo> m_node;
    QString m_mode;
    TrafficStats m_last;
    std::optional<bool> m_wasConnected;
    Subscription m_stats;
    Subscription m_nodes;
    Subscription m_controller;
};

// No value; its creation starts the recorder. Kept alive by the application entry.
extern const Provider<ConnectionHistoryRecorder> connectionHistoryRecorderProvider;

}  // namespace qel
