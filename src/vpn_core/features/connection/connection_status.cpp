/*
 * Translates the core's status into the four tunnel states and renders them as text. A failure can
 * accompany only the disconnected state, so an alert from the core surfaces there; equality and
 * hash take both the kind and the failure into account.
 */
#include "vpn_core/features/connection/connection_status.h"

#include <QHashFunctions>

namespace qel {

ConnectionStatus ConnectionStatus::disconnected(std::optional<ConnectionFailure> failure)
{
    ConnectionStatus s(Kind::disconnected);
    s.m_failure = std::move(failure);
    return s;
}

ConnectionStatus ConnectionStatus::fromSingbox(const SingboxStatus& status)
{
    switch (status.kind()) {
    case SingboxStatus::Kind::starting:
        return connecting();
    case SingboxStatus::Kind::started:
        return connected();
    case SingboxStatus::Kind::stopping:
        return disconnecting();
    case SingboxStatus::Kind::stopped:
        // Only a stopped core goes on to the alert handling below; the other kinds have returned
        // without looking at an alert.
        break;
    }
    if (!status.alert())
        return disconnected();
    const auto& message = status.message();
    // Each alert picks the failure type and passes the core's message along: a stop with
    // requestVPNPermission becomes disconnected with missingVpnPermission(message).
    switch (*status.alert()) {
    case SingboxAlert::emptyConfiguration:
        return disconnected(ConnectionFailure::invalidConfig(message));
    case SingboxAlert::requestNotificationPermission:
        return disconnected(ConnectionFailure::missingNotificationPermission(message));
    case SingboxAlert::requestVPNPermission:
        return disconnected(ConnectionFailure::missingVpnPermission(message));
    case SingboxAlert::startCommandServer:
    case SingboxAlert::createService:
    case SingboxAlert::startService:
        return disconnected(ConnectionFailure::unexpected(message));
    }
    // Reached only for a value outside the listed alerts. The switch has no default, so the
    // compiler can warn when a new alert is not handled.
    return disconnected(ConnectionFailure::unexpected(message));
}

QString ConnectionStatus::toString() const
{
    switch (m_kind) {
    case Kind::disconnected:
        return QStringLiteral("ConnectionStatus.disconnected(connectionFailure: ") +
               (m_failure ? m_failure->toString() : QStringLiteral("null")) + u')';
    case Kind::connecting:
        return QStringLiteral("ConnectionStatus.connecting()");
    case Kind::connected:
        return QStringLiteral("ConnectionStatus.connected()");
    case Kind::disconnecting:
        return QStringLiteral("ConnectionStatus.disconnecting()");
    }
    return {};
}

// A disconnected status with a failure reads as a failure and not as "DISCONNECTED", so the two
// cases can be told apart in the text.
QString ConnectionStatus::format() const
{
    switch (m_kind) {
    case Kind::disconnected:
        return m_failure ? QStringLiteral("CONNECTION FAILURE: ") + m_failure->toString() : QStringLiteral("DISCONNECTED");
    case Kind::connecting:
        return QStringLiteral("CONNECTING");
    case Kind::connected:
        return QStringLiteral("CONNECTED");
    case Kind::disconnecting:
        return QStringLiteral("DISCONNECTING");
    }
    return {};
}

// Hashes the same two parts that operator== compares, so equal statuses hash alike. A missing
// failure contributes 0.
std::size_t qHash(const ConnectionStatus& s, std::size_t seed)
{
    return qHashMulti(seed, int(s.kind()), s.connectionFailure() ? qHash(*s.connectionFailure()) : 0);
}

}  // namespace qel
