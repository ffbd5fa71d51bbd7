#pragma once
// Opens a connection record on the service when a tunnel to a service node
// comes up and closes it when the tunnel goes down (also across restarts,
// but only for the login that opened it). Steps run one after another in
// arrival order and never fail; a report the service did not take (no
// answer, or a failure of its own) is sent again until it does, and later
// steps wait for it.

#include "core/api/qel_api.h"
#include "foundation/providers/provider_container.h"

#include <deque>

namespace qel {

// The service node id of the connection being started; the connect flow sets
// it just before it starts the tunnel and clears it when the start fails.
extern const Provider<ValueHolder<std::optional<qint64>>> pendingNodeReportProvider;

class ConnectionReporter : public Holder {
    Q_OBJECT
public:
    explicit ConnectionReporter(ProviderContainer& container);

    const std::optional<QString>& connectId() const { return m_connectId; }
    const std::optional<QString>& owner() const { return m_owner; }
    bool idle() const { return !m_running && m_steps.empty(); }
    // Waits, at most ms, until the tunnel is down and every report is done
    // or waits for the service to come back; whether every report is done.
    QCoro::Task<bool> finished(int ms);

    static QString connectIdKey();
    static QString ownerKey();

signals:
    // The last step in line ended, or a step waits for the service.
    void settled();

private:
    using Step = std::function<QCoro::Task<void>()>;
    void append(Step step);
    QCoro::Task<void> drain();
    QCoro::Task<void> start(std::shared_ptr<QelApi> api, qint64 nodeId, std::optional<QString> token);
    QCoro::Task<void> stop(std::shared_ptr<QelApi> api);
    std::shared_ptr<QelApi> currentApi() const;
    // Pauses a report the service did not take; false when the reporter
    // went meanwhile.
    QCoro::Task<bool> waitForService(int attempt);

    QPointer<ProviderContainer> m_container;
    std::optional<QString> m_connectId;
    std::optional<QString> m_owner;
    bool m_wasConnected = false;
    bool m_down = true;
    bool m_awaitingService = false;
    std::deque<Step> m_steps;
    bool m_running = false;
    Subscription m_status;
};

extern const Provider<ConnectionReporter> connectionReportingProvider;

}  // namespace qel
