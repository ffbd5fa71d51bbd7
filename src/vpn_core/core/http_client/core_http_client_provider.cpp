/*
 * Builds the engine's HTTP client once the application information is there, then passes
 * mixed-port changes to it. The port is listened to rather than watched, so a change swaps the
 * proxy in the existing client instead of rebuilding it.
 */
#include "vpn_core/core/http_client/core_http_client_provider.h"

#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/features/config_option/config_options.h"

namespace qel::vpn {

const Provider<CoreHttpClientHolder> httpClientProvider(QStringLiteral("engineHttpClientProvider"), [](Ref& ref) {
    const auto& info = ref.watch(appInfoProvider)->state();
    if (!info.hasValue())
        throw QelError(QStringLiteral("the engine's application information is not loaded"));
    auto* holder = new CoreHttpClientHolder(info.value().userAgent());
    // The listener holds a QPointer, so a port change after the holder's destruction is ignored.
    QPointer<CoreHttpClientHolder> guard(holder);
    ref.listen(
        ConfigOptions::mixedPort,
        [guard](PreferencesNotifier<qint64>* port) {
            if (guard)
                guard->client().setProxyPort(int(port->state()));
        },
        true);
    return holder;
});

}  // namespace qel::vpn

#include "moc_core_http_client_provider.cpp"
