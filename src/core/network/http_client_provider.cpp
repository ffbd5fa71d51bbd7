#include "core/network/http_client_provider.h"

#include "core/api/build_settings.h"
#include "core/app_info/app_info_entity.h"
#include "core/domain_check/domain_check_notifier.h"
#include "core/network/preferences_session_store.h"
#include "vpn_core/core/device_id_provider.h"

namespace qel {

namespace {

// Takes what the sources hold now; a source without a value (the application
// information or the device id being read again) leaves its part as it was.
void takeSources(ProviderContainer& container, ApiEnvironment& env)
{
    const auto* check = container.read(domainCheckNotifierProvider);
    if (check->state().kind() == AsyncValue<QString>::Kind::Data)
        env.baseAddress = check->state().value();
    else if (!check->candidates().isEmpty())
        env.baseAddress = check->candidates().constFirst();

    if (const auto& info = container.read(appInfoProvider)->state(); info.hasValue()) {
        env.deviceName = info.value().operatingSystem + u' ' + info.value().operatingSystemVersion;
        env.userAgent = info.value().userAgent();
        env.version = info.value().version;
    }
    if (const auto& deviceId = container.read(deviceIdProvider)->state(); deviceId.hasValue())
        env.deviceId = deviceId.value();
}

// A service that did not answer at start-up may be back: the bases are
// probed again, and a newly chosen one rebuilds the client (the failed
// request goes there at once). Only a check that already runs is asked: a
// client whose environment a test fixed starts no probes.
QCoro::Task<std::optional<QString>> serviceAddressAfterFailure(QPointer<ProviderContainer> container)
{
    if (!container || !container->exists(domainCheckNotifierProvider))
        co_return std::nullopt;
    DomainCheckNotifier* check = container->read(domainCheckNotifierProvider);
    check->requestFailedForNetwork();
    co_return co_await check->afterProbes();
}

}  // namespace

// One holder for the run that follows its sources and tells its watchers only
// when the environment really differs, so the client is not rebuilt for
// nothing.
const Provider<ValueHolder<ApiEnvironment>> apiEnvironmentProvider(QStringLiteral("apiEnvironmentProvider"), [](Ref& ref) {
    ProviderContainer& container = ref.container();
    if (!container.read(appInfoProvider)->state().hasValue())
        throw QelError(QStringLiteral("the application information is not loaded"));
    ApiEnvironment env;
    takeSources(container, env);
    auto* holder = new ValueHolder<ApiEnvironment>(env);
    QPointer<ValueHolder<ApiEnvironment>> guard(holder);
    QPointer<ProviderContainer> owner(&container);
    auto follow = [guard, owner](Holder*) {
        if (guard && owner)
            guard->update([&](ApiEnvironment& e) { takeSources(*owner, e); });
    };
    ref.listen(domainCheckNotifierProvider, follow);
    ref.listen(appInfoProvider, follow);
    ref.listen(deviceIdProvider, follow);
    return holder;
});

const Provider<ApiSessionStore> apiSessionStoreProvider(
    QStringLiteral("apiSessionStoreProvider"),
    [](Ref& ref) -> ApiSessionStore* { return new PreferencesSessionStore(ref.container()); });

const Provider<ValueHolder<std::optional<QString>>> storedAccessTokenProvider(
    QStringLiteral("storedAccessTokenProvider"), [](Ref& ref) {
        auto* holder = new ValueHolder<std::optional<QString>>(ref.read(apiSessionStoreProvider)->accessToken());
        QPointer<ValueHolder<std::optional<QString>>> guard(holder);
        ref.listen(apiSessionStoreProvider, [guard](ApiSessionStore* store) {
            if (guard)
                guard->set(store->accessToken());
        });
        return holder;
    });

const Provider<ValueHolder<std::shared_ptr<ToastSink>>> toastSinkProvider(
    QStringLiteral("toastSinkProvider"), [](Ref&) { return new ValueHolder<std::shared_ptr<ToastSink>>(); });

const Provider<ApiHttpClientHolder> httpClientProvider(QStringLiteral("httpClientProvider"), [](Ref& ref) {
    const ApiEnvironment env = ref.watch(apiEnvironmentProvider)->value();
    const std::optional<QString> token = ref.watch(storedAccessTokenProvider)->value();
    QPointer<ApiSessionStore> store = ref.read(apiSessionStoreProvider);
    const std::shared_ptr<ToastSink> toast = ref.read(toastSinkProvider)->value();
    const ApiClientInputs inputs{
        .baseAddress = env.baseAddress.value_or(build::apiBaseAddresses().constFirst()),
        .token = token,
        .deviceId = env.deviceId,
        .deviceName = env.deviceName,
        .userAgent = env.userAgent,
        .version = env.version,
    };
    QPointer<ProviderContainer> container(&ref.container());
    auto onNetworkFailure = [container] { return serviceAddressAfterFailure(container); };
    return new ApiHttpClientHolder(std::make_shared<ApiHttpClient>(
        inputs, ApiHttpClient::unauthorizedCallback(store, toast, token), std::move(onNetworkFailure)));
});

}  // namespace qel

#include "moc_http_client_provider.cpp"
