#pragma once
// A container whose preferences live in a test file and whose service client
// talks to a loopback service.

#include "core/network/http_client_provider.h"
#include "foundation/preferences/preferences_provider.h"

#include <QCoro/QCoroTask>

inline void useTestWorld(qel::ProviderContainer& container, const QString& preferencesFile, const QString& serviceBase)
{
    using namespace qel;
    container.overrideWith(preferencesConfigProvider, [preferencesFile](Ref&) {
        return new ValueHolder<PreferencesConfig>(PreferencesConfig{.filePath = preferencesFile, .withoutSecureStore = true});
    });
    container.overrideWith(apiEnvironmentProvider, [serviceBase](Ref&) {
        ApiEnvironment env;
        env.baseAddress = serviceBase;
        return new ValueHolder<ApiEnvironment>(env);
    });
    QCoro::waitFor(awaitSharedPreferences(container));
}
