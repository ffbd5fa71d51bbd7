#pragma once
// The logged-in flag of the whole application (derived from the stored
// token and user id), logging out, and two capability holders of this
// desktop build.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>

namespace qel {

class LoginState : public ValueHolder<bool> {
    Q_OBJECT
public:
    using ValueHolder<bool>::ValueHolder;
};

// Released when unwatched: true when the stored access token and user id are
// both present and not empty.
extern const Provider<LoginState> loginStateProvider;

// Stops a connected or connecting tunnel and waits, at most
// kEndReportLimitMs, until the service has heard that the connection ended.
inline constexpr int kEndReportLimitMs = 5'000;
QCoro::Task<void> endConnection(ProviderContainer& container);

// Ends the connection as endConnection does, tells the service (every
// failure ignored), then forgets the stored user id and access token.
// Works offline.
QCoro::Task<void> logout(ProviderContainer& container);

enum class NetworkPermissionStatus { notChecked, granted };

class NetworkPermissionNotifier : public ValueHolder<NetworkPermissionStatus> {
    Q_OBJECT
public:
    NetworkPermissionNotifier() : ValueHolder(NetworkPermissionStatus::notChecked) {}
    // No platform query on the desktop: always granted.
    NetworkPermissionStatus checkPermission()
    {
        set(NetworkPermissionStatus::granted);
        return value();
    }
};

extern const Provider<NetworkPermissionNotifier> networkPermissionNotifierProvider;
// Why the native VPN cannot be used; always none on the desktop.
extern const Provider<ValueHolder<std::optional<QString>>> nativeVpnUnavailableProvider;

}  // namespace qel
