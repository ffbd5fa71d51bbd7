#pragma once
// The tunnel engine's connection holder as the connect controller uses it:
// its value (loading, data, failed with the last value), switching on and
// stopping. The application binds it to the engine layer; tests give a fake.

#include "foundation/providers/provider_container.h"
#include "vpn_core/features/connection/connection_status.h"

#include <QCoro/QCoroTask>

namespace qel {

class ConnectEngine : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;
    using State = AsyncValue<ConnectionStatus>;

    virtual const State& engineState() const = 0;
    // Connects with the active profile; throws QelError when the engine's
    // connect fails.
    virtual QCoro::Task<void> toggleConnection() = 0;
    // Stops the engine while connected or connecting; never fails.
    virtual QCoro::Task<void> abortConnection() = 0;
};

// The engine layer's connection holder (connectionNotifierProvider).
extern const Provider<ConnectEngine> connectEngineProvider;

}  // namespace qel
