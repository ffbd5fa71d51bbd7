#pragma once
// Connection operations over the engine service: connect with a profile's
// configuration file, disconnect, reconnect with another file, and the
// stream of connection states.

#include "foundation/providers/provider_container.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/features/config_option/config_option_failure.h"
#include "vpn_core/features/connection/connection_status.h"
#include "vpn_core/features/profile/profile_path_resolver.h"
#include "vpn_core/singbox/service/singbox_service.h"

#include <QPointer>
#include <functional>

namespace qel {

class ConnectionRepository : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;

    // fileName is the id of the profile to start.
    virtual Deferred<Unit, ConnectionFailure> connect(QString fileName, bool disableMemoryLimit) = 0;
    virtual Deferred<Unit, ConnectionFailure> disconnect() = 0;
    virtual Deferred<Unit, ConnectionFailure> reconnect(QString fileName, bool disableMemoryLimit) = 0;
    // Replays the current status to a new listener.
    virtual Stream<ConnectionStatus> watchConnectionStatus() = 0;
};

class ConnectionRepositoryImpl : public ConnectionRepository {
    Q_OBJECT
public:
    // Yields the option record as the option preferences build it.
    using OptionReader = std::function<Deferred<SingboxConfigOption, ConfigOptionFailure>()>;

    ConnectionRepositoryImpl(Directories directories, SingboxService& service, OptionReader options,
                             ProfilePathResolver paths);

    Deferred<Unit, ConnectionFailure> connect(QString fileName, bool disableMemoryLimit) override;
    // Always stops the core; a record that cannot be built is still reported.
    Deferred<Unit, ConnectionFailure> disconnect() override;
    Deferred<Unit, ConnectionFailure> reconnect(QString fileName, bool disableMemoryLimit) override;
    Stream<ConnectionStatus> watchConnectionStatus() override;

    // The option record with the four fields the core must always get:
    // no as-is run, no in-process tun, the tun service, no system proxy.
    Deferred<SingboxConfigOption, ConnectionFailure> getConfigOption();
    // Sets the core up once per repository.
    Deferred<Unit, ConnectionFailure> setup();
    Deferred<Unit, ConnectionFailure> applyConfigOption(SingboxConfigOption options);

    bool isSetUp() const { return m_setUp; }

private:
    Directories m_directories;
    QPointer<SingboxService> m_service;
    OptionReader m_options;
    ProfilePathResolver m_paths;
    bool m_setUp = false;
};

// Keep-alive; rebuilt (with a cleared set-up flag) when the folders, the
// engine service or the option repository are replaced. The folders must be
// loaded when it is first read.
extern const Provider<ConnectionRepository> connectionRepositoryProvider;

}  // namespace qel
