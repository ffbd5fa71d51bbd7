/*
 * Derives the signed-in flag from the two stored credentials and carries out signing out. logout()
 * goes from the tunnel to the service to the local store, in that order, because the first two
 * steps still need the token that the last one removes. The coroutines keep a weak pointer to the
 * container and stop once it is gone.
 */
#include "core/account/login_state.h"

#include "core/account/connection_reporter.h"
#include "core/account/stored_credentials.h"
#include "core/api/qel_api_exception.h"
#include "foundation/logger/logger.h"
#include "core/network/http_client_provider.h"
#include "vpn_core/features/connection/connection_notifier.h"

namespace qel {

const Provider<LoginState> loginStateProvider(
    QStringLiteral("loginStateProvider"),
    [](Ref& ref) {
        // Both values are read into locals before they are combined. Written as one && expression,
        // a missing token would skip the second watch, and a later change of the user id would go
        // unnoticed.
        const bool token = hasText(ref.watch(Preferences::accessToken)->state());
        const bool user = hasText(ref.watch(Preferences::userId)->state());
        return new LoginState(token && user);
    },
    {.autoDispose = true});

QCoro::Task<void> endConnection(ProviderContainer& container)
{
    QPointer<ProviderContainer> guard(&container);
    co_await container.read(connectionNotifierProvider)->abortConnection();
    // The exists() test avoids creating a reporter just to wait for it. A wait that runs out is
    // only logged, so signing out goes on.
    if (!guard || !guard->exists(connectionReportingProvider))
        co_return;
    if (!co_await guard->read(connectionReportingProvider)->finished(kEndReportLimitMs))
        Logger::named(QStringLiteral("LoginState")).warning(QStringLiteral("the service did not hear the connection end"));
}

QCoro::Task<void> logout(ProviderContainer& container)
{
    QPointer<ProviderContainer> guard(&container);
    const Logger& log = Logger::named(QStringLiteral("LoginState"));
    // The tunnel's stop report needs the login that signing out revokes.
    co_await endConnection(container);
    if (!guard)
        co_return;
    // A failed request ends in the log, and the resets below still run.
    try {
        const std::shared_ptr<QelApi> api = guard->read(httpClientProvider)->client()->api();
        ApiCall call{.path = QStringLiteral("/api/login_out"), .mutation = true};
        co_await api->call(std::move(call));
    } catch (...) {
        log.debug(QStringLiteral("logout request failed: ") + currentErrorInfo().error);
    }
    if (!guard)
        co_return;
    // The flag needs both values, so it already turns false with this first reset.
    co_await guard->read(Preferences::userId)->reset();
    if (!guard)
        co_return;
    co_await guard->read(Preferences::accessToken)->reset();
}

const Provider<NetworkPermissionNotifier> networkPermissionNotifierProvider(
    QStringLiteral("networkPermissionNotifierProvider"), [](Ref&) { return new NetworkPermissionNotifier(); },
    {.autoDispose = true});

const Provider<ValueHolder<std::optional<QString>>> nativeVpnUnavailableProvider(
    QStringLiteral("nativeVpnUnavailableProvider"),
    [](Ref&) { return new ValueHolder<std::optional<QString>>(std::nullopt); });

}  // namespace qel

#include "moc_login_state.cpp"
