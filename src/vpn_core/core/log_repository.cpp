/*
 * Prepares the log folder and its two files, then hands out the repository. The provider takes the
 * paths, runs init() and publishes the repository only after it succeeds, so whoever waits for it
 * finds the files in place.
 */
#include "vpn_core/core/log_repository.h"

#include "foundation/utils/exception_handler.h"

#include <QDir>
#include <QFile>

namespace qel {

namespace {

// The folder comes first, since opening a file does not create its parents. The first step that
// fails throws and the later ones are skipped.
void prepareLogFiles(const LogPathResolver& paths)
{
    if (!QDir().mkpath(paths.directory()))
        throw QelError(QStringLiteral("cannot create the log folder ") + paths.directory());
    // The core's log starts empty at every run.
    QFile core(paths.coreFile());
    if (!core.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QelError(QStringLiteral("cannot empty ") + paths.coreFile() + QStringLiteral(": ") + core.errorString());
    core.close();
    // app.log belongs to the file printer, which emptied it when it opened
    // it: only make sure it exists.
    QFile app(paths.appFile());
    // Append mode creates the missing file without cutting its content, should another writer
    // create it in the meantime.
    if (!app.exists() && !app.open(QIODevice::Append))
        throw QelError(QStringLiteral("cannot create ") + paths.appFile() + QStringLiteral(": ") + app.errorString());
}

}  // namespace

Deferred<Unit, LogFailure> LogRepositoryImpl::init()
{
    return exceptionHandler<Unit, LogFailure>(
        [paths = m_paths]() -> Deferred<Unit, LogFailure> {
            prepareLogFiles(paths);
            co_return Unit{};
        },
        LogUnexpectedFailure);
}

const Provider<AsyncHolder<std::shared_ptr<LogRepository>>> logRepositoryProvider("logRepositoryProvider", [](Ref& ref) {
    const LogPathResolver paths = ref.watch(logPathResolverProvider)->value();
    auto* holder = new AsyncHolder<std::shared_ptr<LogRepository>>;
    // The paths are passed as a parameter because a coroutine keeps its parameters in its own
    // frame, while captures would vanish with this temporary lambda at the first suspension.
    holder->load([](LogPathResolver p) -> QCoro::Task<std::shared_ptr<LogRepository>> {
        auto repository = std::make_shared<LogRepositoryImpl>(std::move(p));
        const auto result = co_await repository->init();
        // init() returns its failure as a value; throwing it here is what puts the holder into its
        // error state.
        if (!result)
            throw QelError(result.error().toString());
        co_return repository;
    }(paths));
    return holder;
});

}  // namespace qel
