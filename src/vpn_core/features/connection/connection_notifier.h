#pragma once
// The one observable owner of the tunnel state: follows the repository's
// statuses, toggles and aborts the connection, restarts the core when the
// active profile changes while connected, and records whether the user
// started the tunnel.

#include "foundation/logger/logger.h"
#include "vpn_core/core/haptic_service.h"
#include "vpn_core/features/connection/connection_repository.h"
#include "vpn_core/features/profile/profile_entity.h"

namespace qel {

class ConnectionNotifier : public Holder {
    Q_OBJECT
public:
    using State = AsyncValue<ConnectionStatus>;

    ConnectionNotifier(ProviderContainer& container, ConnectionRepository& repository, HapticService& haptics);

    const State& state() const { return m_state; }
    // The failure behind an error state set by a failed connect, disconnect
    // or reconnect (none for an error of the status stream).
    const std::optional<ConnectionFailure>& failure() const { return m_failure; }

    // Connects from disconnected (or an error), disconnects from connected,
    // ignores the transitional states. A failed connect is answered.
    Deferred<Unit, ConnectionFailure> toggleConnection();
    // Stops a connected or connecting tunnel; never fails.
    QCoro::Task<void> abortConnection();
    // Restarts the core with profile while connected; disconnects for none.
    QCoro::Task<void> reconnect(std::optional<ProfileEntity> profile);

private:
    QCoro::Task<void> writeStartedByUser(bool value);
    Deferred<Unit, ConnectionFailure> connectStep();
    QCoro::Task<void> disconnectStep();
    void setState(State next);
    void setFailure(const ConnectionFailure& failure);
    void onActiveProfile(const std::optional<ProfileEntity>& next);
    bool disableMemoryLimit();

    QPointer<ProviderContainer> m_container;
    QPointer<ConnectionRepository> m_repository;
    QPointer<HapticService> m_haptics;
    const Logger& m_log;
    State m_state = State::loading();
    std::optional<ConnectionFailure> m_failure;
    std::optional<std::optional<ProfileEntity>> m_activeProfile;
    Subscription m_statuses;
    Subscription m_profiles;
};

// Keep-alive for the whole run.
extern const Provider<ConnectionNotifier> connectionNotifierProvider;
// Keep-alive: whether the tunnel is connected (false while the holder
// loads or holds an error).
extern const Provider<ValueHolder<bool>> serviceRunningProvider;

}  // namespace qel
