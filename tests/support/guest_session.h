#pragma once
// Tests and benchmarks: a guest session stored in a client's files the way
// the client stores it after a sign-in, so that the client program started
// over those files goes straight to home.

#include "core/app_info/app_info_entity.h"
#include "core/network/http_client_provider.h"
#include "feature/auth/data/sign_in.h"
#include "foundation/preferences/preferences_provider.h"
#include "support/await.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"

#include <QDir>

#include <functional>

namespace qel::test {

// Signs in through signIn over the client's files (the agreement already
// accepted, so no start dialog covers home); false when signIn fails.
inline bool storeSession(const QString& supportDir, const QString& base,
                         const std::function<bool(ProviderContainer&, PreferencesStore&)>& signIn)
{
    QDir().mkpath(supportDir);
    AppDirectories::setApplicationSupportOverride(supportDir);
    bool stored = false;
    {
        ProviderContainer c;
        c.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        c.overrideWith(vpn::environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        const QString file = QDir(supportDir).filePath(QStringLiteral("preferences.json"));
        c.overrideWith(preferencesConfigProvider, [file](Ref&) {
            PreferencesConfig config;
            config.filePath = file;
            config.secureService = AppDirectories::secureStoreService();
            return new ValueHolder<PreferencesConfig>(config);
        });
        c.overrideWith(apiEnvironmentProvider, [base](Ref&) {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("window-test"),
                                                                  QStringLiteral("test"), QStringLiteral("Linux"),
                                                                  QStringLiteral("1.0.0")});
        });
        const PreferencesStorePtr store = await(awaitSharedPreferences(c));
        stored = await(store->setBool(QStringLiteral("firstUseAccepted"), true)) && signIn(c, *store);
    }
    AppDirectories::setApplicationSupportOverride(QString());
    return stored;
}

inline bool storeGuestSession(const QString& supportDir, const QString& base, QString* userId = nullptr)
{
    return storeSession(supportDir, base, [userId](ProviderContainer& c, PreferencesStore&) {
        const auto user = await(signInAsGuest(c));
        if (user && userId)
            *userId = user->userId;
        return user.has_value();
    });
}

// A guest session whose client, when its window is closed, keeps running
// in the tray instead of quitting.
inline bool storeGuestSessionClosingToTray(const QString& supportDir, const QString& base)
{
    return storeSession(supportDir, base, [](ProviderContainer& c, PreferencesStore& store) {
        return await(signInAsGuest(c)).has_value() &&
               await(store.setString(QStringLiteral("desktop_close_behavior"), QStringLiteral("minimizeToTray")));
    });
}

}  // namespace qel::test
