/*
 * Brings the engine up in a fixed sequence, awaiting each step before the next one begins. Logging
 * and the error hooks are set up before the first step, and the log file is opened once the
 * directories are known. Preferences are loaded and migrated ahead of the debug mode, the log
 * repository and the final logger set-up. The profile steps follow, and the engine service is
 * initialised last. The helpers at the top give every step the same shape: a callable that returns
 * a task with a value.
 */
#include "vpn_core/bootstrap/engine_bootstrap.h"

#include "foundation/logger/error_hooks.h"
#include "foundation/logger/logger_controller.h"
#include "foundation/preferences/preferences_migration.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/holder_await.h"
#include "vpn_core/bootstrap/step_runner.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/core/debug_mode_notifier.h"
#include "vpn_core/core/log_path_resolver.h"
#include "vpn_core/core/log_repository.h"
#include "vpn_core/features/connection/engine_profile_store.h"
#include "vpn_core/singbox/service/singbox_service.h"

#include <QPointer>

// The step actions are named before they are awaited: g++ 12 destroys a
// lambda written inside a co_await expression twice.

namespace qel {

namespace {

Logger& bootstrapLog() { return Logger::named(QStringLiteral("bootstrap")); }

// The holder is read from the container first and then awaited through a weak pointer, so the wait
// itself does not keep it alive.
template <class T>
QCoro::Task<T> valueOf(QPointer<ProviderContainer> container, const Provider<AsyncHolder<T>>& provider)
{
    QPointer<AsyncHolder<T>> holder(container->read(provider));
    T value = co_await awaitHolderValue<T>(holder);
    co_return value;
}

template <class T>
std::function<QCoro::Task<T>()> valueAction(QPointer<ProviderContainer> container,
                                            const Provider<AsyncHolder<T>>& provider)
{
    // The provider is captured by reference, so it has to outlive the action; the container is
    // held weakly and by copy.
    return [container, &provider] { return valueOf<T>(container, provider); };
}

QCoro::Task<Unit> migratePreferences(QPointer<ProviderContainer> container)
{
    PreferencesStorePtr store = co_await awaitSharedPreferences(*container);
    std::optional<ErrorInfo> failure;
    std::exception_ptr thrown;
    try {
        PreferencesMigration migration(store);
        co_await migration.migrate();
    } catch (...) {
        // Both are taken inside the catch, where the error is still in flight: the text is for the
        // log, and the exception pointer lets the caller receive the original error with its type.
        thrown = std::current_exception();
        failure = currentErrorInfo();
    }
    if (failure) {
        bootstrapLog().error(QStringLiteral("preferences migration failed"), failure->error, failure->stackTrace);
        std::rethrow_exception(thrown);
    }
    co_return Unit{};
}

// The work is synchronous; the coroutine and its Unit only give it the form that runStep takes.
QCoro::Task<Unit> postInitLogger(bool debugMode)
{
    LoggerController::postInit(debugMode);
    co_return Unit{};
}

QCoro::Task<Unit> initEngine(QPointer<ProviderContainer> container)
{
    co_await container->read(singboxServiceProvider)->init();
    co_return Unit{};
}

}  // namespace

QCoro::Task<void> lazyBootstrapEngine(ProviderContainer& containerRef)
{
    QPointer<ProviderContainer> container(&containerRef);
    LoggerController::preInit();
    installErrorHooks();
    // Taken after the early logger and the hooks, so the time logged at the end leaves them out.
    const qint64 started = Clock::instance().elapsedMs();

    // The action is a local of this coroutine, so it and its captures live on while the step is
    // suspended.
    const auto directories = valueAction(container, appDirectoriesProvider);
    co_await runStep<Directories>(QStringLiteral("directories"), directories);

    LoggerController::init(container->read(logPathResolverProvider)->value().appFile());

    const auto appInfoAction = valueAction(container, vpn::appInfoProvider);
    const vpn::AppInfoEntity appInfo = co_await runStep<vpn::AppInfoEntity>(QStringLiteral("app info"), appInfoAction);

    const std::function<QCoro::Task<PreferencesStorePtr>()> preferences = [container] {
        return awaitSharedPreferences(*container);
    };
    co_await runStep<PreferencesStorePtr>(QStringLiteral("preferences"), preferences);

    const std::function<QCoro::Task<Unit>()> migration = [container] { return migratePreferences(container); };
    co_await runStep<Unit>(QStringLiteral("preferences migration"), migration);

    // Read only after the migration has finished, then copied into the logger step below, so a
    // later change of the mode does not alter that step.
    const bool debugMode = container->read(debugModeNotifierProvider)->value();

    const auto logs = valueAction(container, logRepositoryProvider);
    co_await runStep<std::shared_ptr<LogRepository>>(QStringLiteral("logs repository"), logs);

    const std::function<QCoro::Task<Unit>()> logger = [debugMode] { return postInitLogger(debugMode); };
    co_await runStep<Unit>(QStringLiteral("logger controller"), logger);

    // The details were fetched several steps earlier but are written only now, after the logger
    // has its final set-up.
    bootstrapLog().info(appInfo.format());

    const std::function<QCoro::Task<std::shared_ptr<EngineProfileStore>>()> profiles = [container] {
        return awaitProfileStore(*container);
    };
    // A store that cannot open now (its database held locked by another
    // program) must not keep the engine from starting: the next connect
    // opens it again.
    co_await runSafeStep<std::shared_ptr<EngineProfileStore>>(QStringLiteral("profile repository"), profiles);

    // The profile itself is not used here: the step only waits for it before the engine is
    // initialised.
    const std::function<QCoro::Task<std::optional<ProfileEntity>>()> activeProfile = [container] {
        return awaitActiveProfile(*container);
    };
    co_await runSafeStep<std::optional<ProfileEntity>>(QStringLiteral("active profile"), activeProfile, 1000);

    const std::function<QCoro::Task<Unit>()> engine = [container] { return initEngine(container); };
    co_await runStep<Unit>(QStringLiteral("sing-box"), engine);

    // Elapsed milliseconds, not a clock time: a start at 120 and an end at 870 log 750ms.
    bootstrapLog().info(
        QStringLiteral("sb plugin bootstrap took [%1ms]").arg(Clock::instance().elapsedMs() - started));
}

}  // namespace qel
