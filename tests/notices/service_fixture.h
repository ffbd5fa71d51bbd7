/*
 * Starts a local service and builds a provider container around it, for tests that work through
 * holders instead of raw requests. The constructor overrides the environment, session store and
 * preferences before a test can read them, and the factories capture their values by copy. A test
 * then changes single answers with answer() or fail() and waits for a holder with settle().
 */
#pragma once
// A container whose HTTP client talks to the local operator service over
// loopback, signed in as one of the service's users, with a preferences
// store in a temporary folder.

#include "core/network/http_client_provider.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/provider_container.h"
#include "service/operator_service.h"

#include <QTemporaryDir>
#include <QTest>

namespace qel::test {

class ServiceFixture {
public:
    explicit ServiceFixture(bool signedIn = true)
    {
        // A constructor can't report failure to the test, so the run is aborted rather than
        // continued against a service that isn't there.
        if (!service.start())
            qFatal("the local service did not start");
        if (signedIn)
            token = service.world().issueToken(QStringLiteral("1001"));
        const QString base = service.baseUrl();
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        container.overrideWith(apiEnvironmentProvider, [base](Ref&) {
            ApiEnvironment env;
            env.baseAddress = base;
            env.deviceId = QStringLiteral("dev-1");
            env.deviceName = QStringLiteral("Linux 1");
            env.userAgent = QStringLiteral("MacOs14.0");
            env.version = QStringLiteral("1.0.0");
            return new ValueHolder<ApiEnvironment>(env);
        });
        // Signed out means no token at all, not an empty one, so an empty string is turned into
        // nullopt.
        const std::optional<QString> stored = token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        // The return type is spelled out because the lambda would otherwise return the derived
        // pointer. Each call of the factory makes a new store that starts from the captured token.
        container.overrideWith(apiSessionStoreProvider, [stored](Ref&) -> ApiSessionStore* {
            auto* store = new MemoryApiSessionStore();
            store->setAccessToken(stored);
            return store;
        });
        container.overrideWith(preferencesConfigProvider, [file](Ref&) {
            PreferencesConfig config;
            config.filePath = file;
            config.withoutSecureStore = true;
            return new ValueHolder<PreferencesConfig>(config);
        });
    }

    std::shared_ptr<QelApi> api() { return container.read(httpClientProvider)->client()->api(); }

    // Answers `path` with this envelope data instead of the world's.
    void answer(const QString& path, const api::Json& data)
    {
        service::ServiceSwitch sw;
        sw.rawBody = service::OperatorService::envelope(0, QStringLiteral("ok"), data, false);
        service.setSwitch(path, sw);
    }
    void fail(const QString& path, int businessCode, int httpStatus = 0)
    {
        service::ServiceSwitch sw;
        sw.businessCode = businessCode;
        sw.message = QStringLiteral("refused");
        sw.httpStatus = httpStatus;
        service.setSwitch(path, sw);
    }

    // Listens (keeping the holder alive) until it is no longer loading.
    template <class H>
    auto settle(const Provider<H>& provider)
    {
        // Lives until the function returns, so the holder isn't dropped between polls. The auto
        // return type copies the state, which stays valid after the subscription ends.
        Subscription keep = container.listen(provider, [](H*) {});
        const bool settled =
            QTest::qWaitFor([&] { return !container.read(provider)->state().isLoading(); }, 15000);
        // After 15 seconds this only warns and returns the loading state, so the caller's own
        // comparison is what fails.
        if (!settled)
            qWarning("the holder %s is still loading", qPrintable(provider.name()));
        return container.read(provider)->state();
    }

    PreferencesStorePtr preferences() { return QCoro::waitFor(awaitSharedPreferences(container)); }

    // Declared before the container, as is the folder: members are destroyed in reverse order, so
    // the container goes while its server and preferences folder still exist.
    service::OperatorService service;
    QTemporaryDir dir;
    ProviderContainer container;
    QString token;
};

}  // namespace qel::test
