/*
 * Turns a failed desktop tunnel operation into a translated message, and switches the app's HTTP
 * traffic between direct and the local proxy as the connection comes and goes. For messages,
 * desktopTunUserError() picks a key that desktopTunMessage() maps to a translation. For traffic,
 * the provider copies the shared bindings, listens to the connection status and resets the HTTP
 * transport when the route changes, so bindings set after it is built do not reach it.
 */
#include "core/vpn/desktop/desktop_tun.h"

#include "core/localization/translation_root.h"
#include "foundation/logger/logger.h"
#include "core/network/desktop_transport.h"
#include "core/network/http_client_provider.h"
#include "vpn_core/features/connection/connection_notifier.h"

namespace qel {

QString codeName(DesktopTunFailureCode code)
{
    switch (code) {
    case DesktopTunFailureCode::helperMissing: return QStringLiteral("helperMissing");
    case DesktopTunFailureCode::helperIncompatible: return QStringLiteral("helperIncompatible");
    case DesktopTunFailureCode::routeConflict: return QStringLiteral("routeConflict");
    case DesktopTunFailureCode::authorizationCancelled: return QStringLiteral("authorizationCancelled");
    case DesktopTunFailureCode::helperLaunchFailed: return QStringLiteral("helperLaunchFailed");
    case DesktopTunFailureCode::helperTimeout: return QStringLiteral("helperTimeout");
    case DesktopTunFailureCode::portOccupied: return QStringLiteral("portOccupied");
    case DesktopTunFailureCode::helperVerificationFailed: return QStringLiteral("helperVerificationFailed");
    }
    // Reached only by a value outside the cases above; desktopTunMessage() then falls back to
    // unknown, as an empty name is not in its list.
    return {};
}

QString desktopTunUserError(const DesktopTunOperationResult& result)
{
    static const QStringList passThrough{
        QStringLiteral("desktopTun.helperUnreadable"), QStringLiteral("desktopTun.helperArchitectureMismatch"),
        QStringLiteral("desktopTun.helperInvalidFormat"), QStringLiteral("desktopTun.installRequired")};
    // A listed message wins over the code. Any other message is dropped: with code helperTimeout
    // the key is desktopTun.helperTimeout, with no code desktopTun.unknown.
    if (result.message && passThrough.contains(*result.message))
        return *result.message;
    return QStringLiteral("desktopTun.") + (result.code ? codeName(*result.code) : QStringLiteral("unknown"));
}

QString desktopTunMessage(const TranslationRoot& translations, const DesktopTunOperationResult& result)
{
    static const QStringList known{
        "helperMissing",         "helperUnreadable",   "helperInvalidFormat", "helperIncompatible",
        "helperArchitectureMismatch", "installRequired", "routeConflict",     "authorizationCancelled",
        "helperLaunchFailed",    "helperTimeout",      "portOccupied",        "helperVerificationFailed",
        "coreStartFailed",
    };
    const QString key = desktopTunUserError(result);
    // Each key starts with this prefix, so desktopTun.portOccupied is looked up as
    // desktop.tunError.portOccupied.
    QString name = key.mid(QStringLiteral("desktopTun.").size());
    if (!known.contains(name))
        name = QStringLiteral("unknown");
    return translations[QStringLiteral("desktop.tunError.") + name].text();
}

namespace {

DesktopTunTransportBindings& bindings()
{
    static DesktopTunTransportBindings b;
    return b;
}

}  // namespace

// Replaces the whole set; a function left empty gets the provider's default.
void setDesktopTunTransportBindings(DesktopTunTransportBindings b) { bindings() = std::move(b); }

const Provider<Holder> desktopHttpTransportSyncProvider(QStringLiteral("desktopHttpTransportSyncProvider"), [](Ref& ref) {
    auto* holder = new Holder;
    DesktopTunTransportBindings b = bindings();
    if (!b.listenConnectionStatus) {
        b.listenConnectionStatus = [](ProviderContainer& c, std::function<void(std::optional<DesktopTunConnectionStatus>)> cb) {
            return c.listen(
                connectionNotifierProvider,
                [cb](ConnectionNotifier* n) {
                    const auto& state = n->state();
                    // Without data there is no status to read; onStatus ignores the empty
                    // optional, so the current route stays.
                    if (state.kind() != ConnectionNotifier::State::Kind::Data)
                        return cb(std::nullopt);
                    switch (state.value().kind()) {
                    case ConnectionStatus::Kind::disconnected: return cb(DesktopTunConnectionStatus::disconnected);
                    case ConnectionStatus::Kind::connecting: return cb(DesktopTunConnectionStatus::connecting);
                    case ConnectionStatus::Kind::connected: return cb(DesktopTunConnectionStatus::connected);
                    case ConnectionStatus::Kind::disconnecting: return cb(DesktopTunConnectionStatus::disconnecting);
                    }
                },
                true);
        };
    }
    // Kept as a pointer because the callback can run after this builder has returned; the
    // container must outlive the subscription.
    ProviderContainer* container = &ref.container();
    auto onStatus = [container, reset = b.resetDesktopTransport](std::optional<DesktopTunConnectionStatus> status) {
        // Connecting, disconnecting and an empty status leave the route alone, so it changes only
        // once the tunnel is up or fully down.
        if (status != DesktopTunConnectionStatus::connected && status != DesktopTunConnectionStatus::disconnected)
            return;
        const bool enabled = status == DesktopTunConnectionStatus::connected;
        // A repeated status stops here, so the transport is not reset without a change of route.
        if (desktopHttpViaLocalProxy() == enabled)
            return;
        setDesktopHttpViaLocalProxy(enabled);
        Logger::named(QStringLiteral("app"))
            .info(QStringLiteral("[DesktopTun] business HTTP transport: ") +
                  (enabled ? QStringLiteral("127.0.0.1:13334") : QStringLiteral("direct")));
        // The flag is set before the reset, so whatever the reset rebuilds can already read the
        // new route.
        if (reset)
            reset(*container);
        else
            container->read(httpClientProvider)->client()->resetDesktopTransport();
    };
    ref.own(b.listenConnectionStatus(*container, std::move(onStatus)));
    return holder;
});

}  // namespace qel
