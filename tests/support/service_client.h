#pragma once
// Screen tests over the local service: the container keeps its preferences
// in a file of the test's (secrets in memory) and calls the service at base
// as the device "ui-device".

#include "core/network/http_client_provider.h"
#include "foundation/preferences/preferences_provider.h"
#include "support/memory_secure_store.h"

namespace qel::test {

inline void overrideServiceClient(ProviderContainer& c, const QString& base, const QString& preferencesFile)
{
    PreferencesConfig config;
    config.filePath = preferencesFile;
    config.secureStore = std::make_shared<MemorySecureStore>();
    c.overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider,
                                                        [config] { return new ValueHolder<PreferencesConfig>(config); });
    c.overrideWithValue<ValueHolder<ApiEnvironment>>(apiEnvironmentProvider, [base] {
        return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("ui-device"), QStringLiteral("ui"),
                                                              QStringLiteral("Linux"), QStringLiteral("2.0.1")});
    });
}

}  // namespace qel::test
