#pragma once
// Outbound groups as proxy entities, and latency tests of a group.

#include "foundation/providers/provider_container.h"
#include "vpn_core/features/proxy/proxy_entities.h"
#include "vpn_core/features/proxy/proxy_failure.h"
#include "vpn_core/singbox/service/singbox_service.h"

#include <QPointer>

namespace qel {

using ProxyGroupsResult = Result<QList<ProxyGroupEntity>, ProxyFailure>;

class ProxyRepositoryImpl : public Holder {
    Q_OBJECT
public:
    explicit ProxyRepositoryImpl(SingboxService& service);

    // One value per group report; errors of the report stream arrive as
    // unexpected failures and the stream goes on. Throws QelError when the
    // core refuses to start its group client.
    Stream<ProxyGroupsResult> watchActiveProxies();
    // Only "auto" and "select" are groups that can be tested; any other tag
    // tests "select".
    Deferred<Unit, ProxyFailure> urlTest(QString groupTag);

    // A group report as entities; a member that is itself a group carries
    // that group's selection.
    static QList<ProxyGroupEntity> toEntities(const QList<SingboxOutboundGroup>& report);

private:
    QPointer<SingboxService> m_service;
};

// Keep-alive; rebuilt when the engine service is replaced.
extern const Provider<ProxyRepositoryImpl> proxyRepositoryProvider;

}  // namespace qel
