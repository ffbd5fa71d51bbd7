#pragma once
// The tunnel helper's readiness result, the text a user sees for it, and the
// switch of the application's own service traffic to the tunnel's local proxy
// while connected.

#include "foundation/providers/provider_container.h"
#include "foundation/utils/stream.h"

#include <QString>
#include <functional>
#include <optional>

namespace qel {

class TranslationRoot;

enum class DesktopTunFailureCode {
    helperMissing,
    helperIncompatible,
    routeConflict,
    authorizationCancelled,
    helperLaunchFailed,
    helperTimeout,
    portOccupied,
    helperVerificationFailed,
};

QString codeName(DesktopTunFailureCode code);

struct DesktopTunOperationResult {
    std::optional<DesktopTunFailureCode> code;  // none: the helper is ready
    std::optional<QString> message;            // detail; never shown as is
    bool isReady() const { return !code.has_value(); }
    bool operator==(const DesktopTunOperationResult&) const = default;
};

inline const DesktopTunOperationResult kDesktopTunReady{};

// The internal message key of a result ("desktopTun." + ...).
QString desktopTunUserError(const DesktopTunOperationResult& result);
// The translated text of a result, from the "desktop.tunError" group.
QString desktopTunMessage(const TranslationRoot& translations, const DesktopTunOperationResult& result);

// The engine's connection state as the transport sync needs it.
enum class DesktopTunConnectionStatus { disconnected, connecting, connected, disconnecting };

// How the transport sync reaches its neighbours: the engine's connection
// holder (listened to with immediate delivery; nothing while loading or
// failed) and the transport rebuild (the business HTTP client's
// resetDesktopTransport). Empty members use those; tests replace them.
struct DesktopTunTransportBindings {
    std::function<Subscription(ProviderContainer&,
                               std::function<void(std::optional<DesktopTunConnectionStatus>)>)>
        listenConnectionStatus;
    std::function<void(ProviderContainer&)> resetDesktopTransport;
};
void setDesktopTunTransportBindings(DesktopTunTransportBindings bindings);

// Sets the business HTTP flag (desktopHttpViaLocalProxy of the network
// module) on connected and clears it on disconnected, then has the HTTP client
// rebuild its transport. A holder without value, kept alive for the whole run by the application entry.
extern const Provider<Holder> desktopHttpTransportSyncProvider;

}  // namespace qel
