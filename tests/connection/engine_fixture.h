/*
 * Sets up a provider container per test, with the preferences config and the engine service
 * overridden before anything is read from it, so tests drive the usual providers against a
 * temporary folder. start() must finish before store() is called, because it waits for
 * preferences, then folders, then the service, then the profile store. The recording service notes
 * a call first and forwards it afterwards, so tests can tell what was asked apart from what
 * succeeded. The two free functions supply profile content that needs no remote server.
 */
#pragma once
// The engine layer for tests: a temporary application-support folder, a
// preferences file there, the real core library behind the real engine
// service (which also remembers what it was asked, to check what reached
// the core), and the real profile store.

#include "foundation/preferences/preferences_provider.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/features/connection/engine_profile_store.h"
#include "vpn_core/gen/singbox_native_library.h"
#include "vpn_core/singbox/service/ffi_singbox_service.h"
#include "support/gate.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace qel::test {

class RecordingSingboxService : public FFISingboxService {
public:
    int setupCalls = 0;
    QList<SingboxConfigOption> optionsSent;
    QStringList restartedWith;
    // While set, changeOptions answers with this text as its error and the base class never sees
    // the options; reset it to let them through again.
    std::optional<QString> refuseOptions;  // the core's text to answer instead
    // When set, configuration checks wait there until the test opens it.
    std::shared_ptr<Gate> validationGate;

    Deferred<Unit, SingboxFailure> setup(const Directories& directories, bool debug) override
    {
        ++setupCalls;
        co_return co_await FFISingboxService::setup(directories, debug);
    }
    Deferred<Unit, SingboxFailure> validateConfigByPath(const QString& path, const QString& tempPath, bool debug) override
    {
        // Copies: the caller's strings need not live past the gate.
        const QString finalPath = path, stagedPath = tempPath;
        // The local copy of the shared pointer keeps the gate alive during the wait, even if the
        // test clears validationGate meanwhile. A null gate goes straight on.
        if (const auto gate = validationGate)
            co_await gate->pass();
        co_return co_await FFISingboxService::validateConfigByPath(finalPath, stagedPath, debug);
    }
    Deferred<Unit, SingboxFailure> changeOptions(const SingboxConfigOption& options) override
    {
        // Recorded before the refusal check, so a refused call counts in optionsSent too.
        optionsSent << options;
        if (refuseOptions)
            co_return std::unexpected(*refuseOptions);
        co_return co_await FFISingboxService::changeOptions(options);
    }
    Deferred<Unit, SingboxFailure> restart(const QString& configPath, bool disableMemoryLimit) override
    {
        restartedWith << configPath;
        co_return co_await FFISingboxService::restart(configPath, disableMemoryLimit);
    }
};

// Port 0 makes the system pick a free port. The probe closes on return, which releases the port
// for the core to bind; if listening fails the result is 0.
inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A configuration the core accepts, with its local proxy on mixedPort.
inline QString minimalConfig(quint16 mixedPort, const QString& nodeTag = QStringLiteral("node-1"))
{
    // nodeTag has to agree in three places: the selector's list, its default and the tag of the
    // second outbound. That outbound is of type direct, so traffic needs no proxy server.
    nlohmann::ordered_json config{
        {"log", {{"level", "warn"}}},
        {"inbounds", nlohmann::ordered_json::array({{{"type", "mixed"},
                                                     {"tag", "mixed-in"},
                                                     {"listen", "127.0.0.1"},
                                                     {"listen_port", mixedPort}}})},
        {"outbounds", nlohmann::ordered_json::array({{{"type", "selector"},
                                                      {"tag", "select"},
                                                      {"outbounds", nlohmann::ordered_json::array({nodeTag.toStdString()})},
                                                      {"default", nodeTag.toStdString()}},
                                                     {{"type", "direct"}, {"tag", nodeTag.toStdString()}}})},
    };
    return QString::fromStdString(config.dump(2));
}

class EngineFixture {
public:
    QTemporaryDir dir;
    std::unique_ptr<ProviderContainer> container;
    // Null until the factory given for singboxServiceProvider has run; it points to the newest
    // service that factory made.
    RecordingSingboxService* service = nullptr;

    EngineFixture()
    {
        // Both overrides are static, hence shared by the whole process, and are set before the
        // container exists so that no provider can pick up another path first.
        AppDirectories::setApplicationSupportOverride(dir.path());
        SingboxNativeLibrary::setPathOverride(QStringLiteral(QEL_CORE_LIBRARY));
        container = std::make_unique<ProviderContainer>();
        const QString prefsFile = dir.filePath(QStringLiteral("preferences.json"));
        // The path is captured by value because the factory can run after the constructor's local
        // is gone.
        container->overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider, [prefsFile] {
            PreferencesConfig config;
            config.filePath = prefsFile;
            config.withoutSecureStore = true;
            return new ValueHolder<PreferencesConfig>(config);
        });
        // Captures this, so the fixture must stay at one address; the tests hold it through a
        // unique_ptr.
        container->overrideWithValue<SingboxService>(singboxServiceProvider, [this]() -> SingboxService* {
            service = new RecordingSingboxService();
            return service;
        });
    }
    ~EngineFixture()
    {
        // Providers are disposed while the folder override still holds and the folder still
        // exists. Members are destroyed after this body in reverse order, so dir goes last.
        container->disposeAll();
        AppDirectories::setApplicationSupportOverride(QString());
    }

    // Loads preferences and folders, starts the engine service, opens the store.
    QCoro::Task<void> start()
    {
        co_await awaitSharedPreferences(*container);
        auto* dirs = container->read(appDirectoriesProvider);
        // The state is checked again after each change, since a change need not mean that loading
        // is over; folders already loaded skip the wait.
        while (dirs->state().isLoading())
            co_await qCoro(dirs, &Holder::changed);
        co_await container->read(singboxServiceProvider)->init();
        co_await awaitProfileStore(*container);
    }

    std::shared_ptr<EngineProfileStore> store()
    {
        // Reads the value without checking the state, so it relies on start() having waited for
        // the store.
        return container->read(engineProfileStoreProvider)->state().value();
    }
};

}  // namespace qel::test
