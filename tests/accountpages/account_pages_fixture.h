#pragma once
// The account pages' world: the sign-in tests' world (the local service, the
// client signed in on "device-1", toasts recorded) and, for the pages that
// list devices, a second client on another device signed in to the same
// account through the service.

#include "signin/signin_fixture.h"

#include "feature/auth/data/sign_in.h"

namespace qel::test {

// Another installation of the client: its own preferences, credentials and
// device id, talking to the same service.
struct OtherDevice {
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    ProviderContainer container;

    OtherDevice(const QString& baseUrl, const QString& deviceId)
    {
        PreferencesConfig config;
        config.filePath = dir.filePath(QStringLiteral("preferences.json"));
        config.secureStore = secure;
        container.overrideWithValue<ValueHolder<PreferencesConfig>>(
            preferencesConfigProvider, [config] { return new ValueHolder<PreferencesConfig>(config); });
        container.overrideWithValue<ValueHolder<ApiEnvironment>>(apiEnvironmentProvider, [baseUrl, deviceId] {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{baseUrl, deviceId, QStringLiteral("Office laptop"),
                                                                  QStringLiteral("Linux"), QStringLiteral("2.0.1")});
        });
        wait(awaitSharedPreferences(container));
    }

    bool signIn(const QString& account, const QString& password)
    {
        auto [info, error] = settle(signInWithPassword(container, account, password));
        return info && info->has_value();
    }
    std::shared_ptr<QelApi> api() { return container.read(httpClientProvider)->client()->api(); }
    // The service's answer code to a signed-in call from this device (0 when it answered).
    int probe()
    {
        auto [data, error] = settle(api()->call(ApiCall{.path = QStringLiteral("/api/get_userinfo")}));
        return data ? 0 : error.code;
    }
};

// The ids of the devices the service keeps for an account, in its order.
inline QStringList serviceDeviceIds(service::OperatorService& service, const QString& uid)
{
    QStringList ids;
    for (const auto& d : service.world().devicesOf(uid))
        ids << QString::fromStdString(d["id"].is_string() ? d["id"].get<std::string>() : d["id"].dump());
    return ids;
}

}  // namespace qel::test
