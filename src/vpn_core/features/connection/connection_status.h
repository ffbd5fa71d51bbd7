#pragma once
// The state of the tunnel that every screen and coordinator reads.

#include "vpn_core/features/connection/connection_failure.h"
#include "vpn_core/singbox/model/singbox_status.h"

namespace qel {

class ConnectionStatus {
public:
    enum class Kind { disconnected, connecting, connected, disconnecting };

    static ConnectionStatus disconnected(std::optional<ConnectionFailure> failure = std::nullopt);
    static ConnectionStatus connecting() { return ConnectionStatus(Kind::connecting); }
    static ConnectionStatus connected() { return ConnectionStatus(Kind::connected); }
    static ConnectionStatus disconnecting() { return ConnectionStatus(Kind::disconnecting); }

    // The core's status: stopped with an alert gives disconnected with the
    // alert's failure (carrying the core's message), stopped without one
    // gives disconnected without failure.
    static ConnectionStatus fromSingbox(const SingboxStatus& status);

    Kind kind() const { return m_kind; }
    bool isDisconnected() const { return m_kind == Kind::disconnected; }
    bool isConnected() const { return m_kind == Kind::connected; }
    const std::optional<ConnectionFailure>& connectionFailure() const { return m_failure; }

    // "ConnectionStatus.disconnected(connectionFailure: null)", "ConnectionStatus.connected()", ...
    QString toString() const;
    // "DISCONNECTED", "CONNECTION FAILURE: <failure>", "CONNECTING", "CONNECTED", "DISCONNECTING".
    QString format() const;

    bool operator==(const ConnectionStatus&) const = default;

private:
    explicit ConnectionStatus(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<ConnectionFailure> m_failure;
};

std::size_t qHash(const ConnectionStatus& status, std::size_t seed = 0);

}  // namespace qel
