#pragma once
// The member in use of the first outbound group while the tunnel is
// connected; serviceNotRunning otherwise. The core's group client runs only
// while this holder lives.

#include "vpn_core/features/proxy/proxy_repository.h"

namespace qel {

class ActiveProxyNotifier : public AsyncHolder<ProxyItemEntity> {
    Q_OBJECT
public:
    ActiveProxyNotifier(bool serviceRunning, ProxyRepositoryImpl* repository);

    // The failure behind the error state.
    const std::optional<ProxyFailure>& failure() const { return m_failure; }

private:
    void fail(const ProxyFailure& failure);
    void onReport(const ProxyGroupsResult& report);

    std::optional<ProxyFailure> m_failure;
    Subscription m_groups;
};

// Released 20 s after its last listener leaves; rebuilt whenever the
// connected answer changes.
extern const Provider<ActiveProxyNotifier> activeProxyNotifierProvider;

}  // namespace qel
