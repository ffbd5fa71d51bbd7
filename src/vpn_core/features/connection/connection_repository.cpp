/*
 * Drives the tunnel core through SingboxService and reports every outcome as a ConnectionFailure
 * or Unit. Connect builds the forced option record, runs the one-time setup, applies the options
 * and then starts the core with the profile's file; reconnect takes the same path without setup
 * and restarts instead. Bodies run inside guarded(), which turns a throw into a failure value. The
 * service is held weakly and looked up at each use, and the repository checks that it still exists
 * after a suspension before touching its own members again.
 */
#include "vpn_core/features/connection/connection_repository.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/exception_handler.h"
#include "vpn_core/features/config_option/config_option_repository.h"

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("ConnectionRepositoryImpl")); }

// Maps a throw from any guarded body, such as "engine service gone", to an unexpected failure that
// keeps the stack trace.
ConnectionFailure thrownFailure(const QString& error, const QString& stackTrace)
{
    return ConnectionFailure::unexpected(error, stackTrace);
}

// Takes the body as a callable, not as a running coroutine. The captures of a lambda coroutine
// live in the function object and not in the coroutine frame, so that object has to stay alive
// until the body has finished.
template <class T>
Deferred<T, ConnectionFailure> guarded(std::function<Deferred<T, ConnectionFailure>()> body)
{
    return exceptionHandler<T, ConnectionFailure>(std::move(body), thrownFailure);
}

// Resolves the weak pointer at the moment of the call, so a service destroyed during an earlier
// suspension gives a QelError instead of a null dereference. Use the reference at once and don't
// keep it across a co_await.
SingboxService& alive(const QPointer<SingboxService>& service)
{
    if (!service)
        throw QelError(QStringLiteral("engine service gone"));
    return *service;
}

}  // namespace

ConnectionRepositoryImpl::ConnectionRepositoryImpl(Directories directories, SingboxService& service,
                                                   OptionReader options, ProfilePathResolver paths)
    : m_directories(std::move(directories)), m_service(&service), m_options(std::move(options)),
      m_paths(std::move(paths))
{
}

Deferred<SingboxConfigOption, ConnectionFailure> ConnectionRepositoryImpl::getConfigOption()
{
    return guarded<SingboxConfigOption>([this]() -> Deferred<SingboxConfigOption, ConnectionFailure> {
        // The reader's own error is dropped here: a caller sees invalidConfigOption without a
        // message, while a rejection in applyConfigOption carries the service's text.
        auto record = co_await m_options();
        if (!record)
            co_return std::unexpected(ConnectionFailure::invalidConfigOption());
        // The overrides go on a copy and win over whatever the preferences say: a record with
        // enableTun and setSystemProxy both true leaves here with both false and enableTunService
        // true.
        SingboxConfigOption forced = *record;
        forced.executeConfigAsIs = false;
        forced.enableTun = false;
        forced.enableTunService = true;
        forced.setSystemProxy = false;
        co_return forced;
    });
}

Deferred<Unit, ConnectionFailure> ConnectionRepositoryImpl::setup()
{
    return guarded<Unit>([this]() -> Deferred<Unit, ConnectionFailure> {
        // A completed setup is not repeated, so later connects pass straight through.
        if (m_setUp)
            co_return Unit{};
        QPointer<ConnectionRepositoryImpl> self(this);
        log().debug(QStringLiteral("setting up singbox"));
        const auto result = co_await alive(m_service).setup(m_directories, false);
        if (!result)
            co_return std::unexpected(ConnectionFailure::unexpected(result.error()));
        // Set only after success, so a failed setup is tried again by the next connect. The check
        // is needed because the repository may be destroyed while the service works.
        if (self)
            self->m_setUp = true;
        co_return Unit{};
    });
}

// Takes the options by value and captures a copy, because the coroutine can still need them after
// the caller's object is gone.
Deferred<Unit, ConnectionFailure> ConnectionRepositoryImpl::applyConfigOption(SingboxConfigOption options)
{
    return guarded<Unit>([this, options]() -> Deferred<Unit, ConnectionFailure> {
        const auto result = co_await alive(m_service).changeOptions(options);
        if (!result)
            co_return std::unexpected(ConnectionFailure::invalidConfigOption(result.error()));
        co_return Unit{};
    });
}

Deferred<Unit, ConnectionFailure> ConnectionRepositoryImpl::connect(QString fileName, bool disableMemoryLimit)
{
    return guarded<Unit>([this, fileName, disableMemoryLimit]() -> Deferred<Unit, ConnectionFailure> {
        QPointer<ConnectionRepositoryImpl> self(this);
        const auto options = co_await getConfigOption();
        if (!options)
            co_return std::unexpected(options.error());
        // The logged value is the inverse of the argument: disableMemoryLimit = true prints
        // "Memory Limit: false".
        log().info(QStringLiteral("config options: ") + options->format() + QStringLiteral("\nMemory Limit: ") +
                   (disableMemoryLimit ? QStringLiteral("false") : QStringLiteral("true")));
        // The captured this may dangle after any co_await, so self is tested before each further
        // member access. The throw ends up as an unexpected failure through guarded().
        if (!self)
            throw QelError(QStringLiteral("connection repository gone"));
        // A failure in setup or in applying the options returns before start, so the core is not
        // started with options it refused.
        if (auto r = co_await setup(); !r)
            co_return r;
        if (!self)
            throw QelError(QStringLiteral("connection repository gone"));
        if (auto r = co_await applyConfigOption(*options); !r)
            co_return r;
        if (!self)
            throw QelError(QStringLiteral("connection repository gone"));
        const auto started = co_await alive(m_service).start(m_paths.file(fileName), disableMemoryLimit);
        if (!started)
            co_return std::unexpected(ConnectionFailure::unexpected(started.error()));
        co_return Unit{};
    });
}

Deferred<Unit, ConnectionFailure> ConnectionRepositoryImpl::disconnect()
{
    return guarded<Unit>([this]() -> Deferred<Unit, ConnectionFailure> {
        QPointer<ConnectionRepositoryImpl> self(this);
        // A record that cannot be built must not keep the tunnel running:
        // the core is stopped first and the failure reported afterwards.
        const auto options = co_await getConfigOption();
        if (!self)
            throw QelError(QStringLiteral("connection repository gone"));
        const auto stopped = co_await alive(m_service).stop();
        // The option failure takes precedence: when both the record and the stop fail, the caller
        // gets only the option failure.
        if (!options)
            co_return std::unexpected(options.error());
        if (!stopped)
            co_return std::unexpected(ConnectionFailure::unexpected(stopped.error()));
        co_return Unit{};
    });
}

// Applies fresh options before the restart, so changed preferences take effect together with the
// new file. Setup is not run here; a connect is expected to have done it.
Deferred<Unit, ConnectionFailure> ConnectionRepositoryImpl::reconnect(QString fileName, bool disableMemoryLimit)
{
    return guarded<Unit>([this, fileName, disableMemoryLimit]() -> Deferred<Unit, ConnectionFailure> {
        QPointer<ConnectionRepositoryImpl> self(this);
        const auto options = co_await getConfigOption();
        if (!options)
            co_return std::unexpected(options.error());
        if (!self)
            throw QelError(QStringLiteral("connection repository gone"));
        if (auto r = co_await applyConfigOption(*options); !r)
            co_return r;
        if (!self)
            throw QelError(QStringLiteral("connection repository gone"));
        const auto restarted = co_await alive(m_service).restart(m_paths.file(fileName), disableMemoryLimit);
        if (!restarted)
            co_return std::unexpected(ConnectionFailure::unexpected(restarted.error()));
        co_return Unit{};
    });
}

// Not wrapped in guarded(), since it returns a stream: with the service gone, the QelError reaches
// the caller directly.
Stream<ConnectionStatus> ConnectionRepositoryImpl::watchConnectionStatus()
{
    return alive(m_service).statusStream().map(
        [](const SingboxStatus& status) { return ConnectionStatus::fromSingbox(status); });
}

const Provider<ConnectionRepository> connectionRepositoryProvider(
    QStringLiteral("connectionRepositoryProvider"), [](Ref& ref) -> ConnectionRepository* {
        // Watched rather than read, so replacing the folders, the service or the option repository
        // builds a new repository, whose setup flag starts at false.
        const auto& dirs = ref.watch(appDirectoriesProvider)->state();
        if (!dirs.hasValue())
            throw QelError(QStringLiteral("application directories are not loaded"));
        auto* service = ref.watch(singboxServiceProvider);
        // Held weakly because the reader runs later, on each connect, disconnect or reconnect,
        // when the option repository may already be gone.
        QPointer<ConfigOptionRepository> options(ref.watch(configOptionRepositoryProvider));
        auto reader = [options]() -> Deferred<SingboxConfigOption, ConfigOptionFailure> {
            if (!options)
                co_return std::unexpected(ConfigOptionFailure::unexpected(QStringLiteral("option repository gone")));
            co_return co_await options->getFullSingboxConfigOption();
        };
        return new ConnectionRepositoryImpl(dirs.value(), *service, reader, ProfilePathResolver(dirs.value().workingDir));
    });

}  // namespace qel


#include "moc_connection_repository.cpp"
