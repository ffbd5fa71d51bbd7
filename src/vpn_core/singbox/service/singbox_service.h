#pragma once
// The one way into the tunnel core: status, blocking calls on the workers,
// traffic and outbound-group streams and the latency test.

#include "foundation/providers/provider_container.h"
#include "foundation/utils/result.h"
#include "foundation/utils/stream.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/singbox/model/singbox_config_option.h"
#include "vpn_core/singbox/model/singbox_outbound_group.h"
#include "vpn_core/singbox/model/singbox_stats.h"
#include "vpn_core/singbox/model/singbox_status.h"

namespace qel {

// Failure of a core call: the core's own error text, unchanged.
using SingboxFailure = QString;

class SingboxService : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;
    ~SingboxService() override = default;

    // Opens the status port and builds statusStream. Once per process.
    virtual QCoro::Task<void> init() = 0;
    // The latest status (stopped() before any message) replayed to every new listener.
    virtual Stream<SingboxStatus> statusStream() const = 0;

    virtual Deferred<Unit, SingboxFailure> setup(const Directories& directories, bool debug) = 0;
    virtual Deferred<Unit, SingboxFailure> validateConfigByPath(const QString& path, const QString& tempPath,
                                                                bool debug) = 0;
    virtual Deferred<Unit, SingboxFailure> changeOptions(const SingboxConfigOption& options) = 0;
    virtual Deferred<Unit, SingboxFailure> start(const QString& configPath, bool disableMemoryLimit) = 0;
    virtual Deferred<Unit, SingboxFailure> stop() = 0;
    virtual Deferred<Unit, SingboxFailure> restart(const QString& configPath, bool disableMemoryLimit) = 0;

    // Throw QelError with the core's text when the core refuses the client.
    virtual Stream<SingboxStats> watchStats() = 0;
    virtual Stream<QList<SingboxOutboundGroup>> watchActiveGroups() = 0;

    virtual Deferred<Unit, SingboxFailure> urlTest(const QString& groupTag) = 0;
};

// What every call answers before init.
inline constexpr auto kEngineNotInitialised = "engine not initialised";

// Keep-alive holder of the process's engine service.
extern const Provider<SingboxService> singboxServiceProvider;

}  // namespace qel
