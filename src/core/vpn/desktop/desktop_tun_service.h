#pragma once
// Makes the tunnel helper ready before a connect: inspects it, probes its
// port, verifies the port's owner, guards against another VPN's routes,
// installs and starts it with administrator approval and waits until it
// listens. Every collaborator is a function value so each path can be driven.

#include "foundation/providers/provider_container.h"
#include "core/vpn/desktop/desktop_tun.h"
#include "core/vpn/desktop/desktop_tun_types.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

namespace qel {

class DesktopTunPlatformAdapter;

struct DesktopTunService {
    DesktopTunPlatform platform = hostDesktopTunPlatform();
    std::function<QCoro::Task<DesktopTunHelperInspection>()> inspectHelper;
    std::function<QCoro::Task<std::optional<QString>>()> readRouteTable;
    std::function<QCoro::Task<bool>(int)> isPortOpen;
    std::function<QCoro::Task<DesktopTunPortOwner>(int)> inspectPortOwner;
    std::function<QCoro::Task<DesktopTunHelperLaunchResult>()> launchHelper;
    std::function<QCoro::Task<std::optional<QString>>()> readHelperLogTail;  // optional
    int helperPort = kDesktopTunHelperPort;
    int probeAttempts = 60;
    qint64 probeIntervalMs = 250;
    // The plain timed wait between probes (the process clock by default).
    std::function<QCoro::Task<void>(qint64)> delay;

    // Binds every collaborator to one adapter (shared by the bound functions).
    static DesktopTunService forAdapter(std::shared_ptr<DesktopTunPlatformAdapter> adapter);

    // Expected failures are results; unexpected errors propagate. The call
    // works on a copy of the service, so a rebuilt holder cannot pull its
    // collaborators away mid-way.
    QCoro::Task<DesktopTunOperationResult> ensureReady() const;
};

class DesktopTunServiceHolder : public Holder {
public:
    explicit DesktopTunServiceHolder(DesktopTunService service) : m_service(std::move(service)) {}
    const DesktopTunService& service() const { return m_service; }

private:
    DesktopTunService m_service;
};

// Built on the loaded application directories (their working folder; the
// build fails while they are not loaded) and rebuilt with the engine service.
extern const Provider<DesktopTunServiceHolder> desktopTunServiceProvider;

}  // namespace qel
