#include "core/network/http_client_provider.h"

#include "core/api/build_settings.h"

#include <QSysInfo>

namespace qel {

const Provider<ValueHolder<ApiEnvironment>> apiEnvironmentProvider(QStringLiteral("apiEnvironmentProvider"), [](Ref&) {
    ApiEnvironment env;
    env.deviceName = QSysInfo::productType() + u' ' + QSysInfo::productVersion();
    env.userAgent = QStringLiteral("MacOs") + QSysInfo::productVersion();
    env.version = build::appVersion();
    return new ValueHolder<ApiEnvironment>(env);
});

const Provider<ApiSessionStore> apiSessionStoreProvider(QStringLiteral("apiSessionStoreProvider"),
                                                        [](Ref&) -> ApiSessionStore* { return new MemoryApiSessionStore(); });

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
    return new ApiHttpClientHolder(
        std::make_shared<ApiHttpClient>(inputs, ApiHttpClient::unauthorizedCallback(store, toast, token)));
});

}  // namespace qel
