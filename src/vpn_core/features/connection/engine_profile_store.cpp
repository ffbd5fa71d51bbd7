/*
 * Opens the profile database with its access object and repository, and publishes the result
 * through two providers: one for the store, one for the active profile. The follower waits for the
 * store, then forwards the repository's watch into its own state. The two await functions are the
 * entry points for callers; they first replace a failed result with a new attempt and then wait
 * for a value.
 */
#include "foundation/providers/holder_await.h"
#include "vpn_core/features/connection/engine_profile_store.h"

#include "foundation/logger/logger.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/singbox/service/singbox_service.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

// Takes a weak container because the coroutine suspends while the folders load; the container is
// tested again before the service is read from it.
QCoro::Task<std::shared_ptr<EngineProfileStore>> openStore(QPointer<ProviderContainer> container)
{
    auto* dirsHolder = container->read(appDirectoriesProvider);
    const Directories dirs = co_await awaitHolderValue(QPointer(dirsHolder));
    if (!container)
        throw QelError(QStringLiteral("container gone"));
    QPointer<SingboxService> service(container->read(singboxServiceProvider));
    auto store = std::make_shared<EngineProfileStore>();
    // Built from the bottom up, since each layer is constructed on the one before. The struct's
    // members are destroyed in reverse order, so it releases the repository first and the database
    // last.
    store->database = std::make_shared<AppDatabase>(
        [] { return AppDirectories::applicationSupportDir(); });
    store->dataSource = std::make_shared<ProfileDao>(*store->database);
    // Adapts the service's result to the ConfigValidator contract: success becomes an empty
    // string, a rejection its error text, and a missing service a throw.
    ConfigValidator validator = [service](QString path, QString tempPath, bool debug) -> QCoro::Task<QString> {
        if (!service)
            throw QelError(QStringLiteral("engine service gone"));
        const auto result = co_await service->validateConfigByPath(path, tempPath, debug);
        co_return result ? QString() : result.error();
    };
    store->repository =
        std::make_shared<ProfileRepositoryImpl>(*store->dataSource, ProfilePathResolver(dirs.workingDir), validator);
    const auto init = co_await store->repository->init();
    // Throwing makes this the holder's error, so a store whose init failed is never handed out.
    if (!init)
        throw QelError(init.error().toString());
    co_return store;
}

class ActiveProfileFollower : public AsyncHolder<std::optional<ProfileEntity>> {
public:
    explicit ActiveProfileFollower(ProviderContainer& container) { follow(QPointer(this), QPointer(&container)); }

private:
    // Static with weak pointers because the coroutine can outlive the follower: self is tested
    // after the wait and before any state is set.
    static QCoro::Task<void> follow(QPointer<ActiveProfileFollower> self, QPointer<ProviderContainer> container)
    {
        using State = AsyncValue<std::optional<ProfileEntity>>;
        std::shared_ptr<EngineProfileStore> store;
        try {
            store = co_await awaitProfileStore(*container);
        } catch (...) {
            if (self)
                self->setState(State::error(currentErrorInfo()));
            co_return;
        }
        if (!self)
            co_return;
        Logger::named(QStringLiteral("ActiveProfile")).debug(QStringLiteral("watching active profile"));
        // Keeps the store, and with it the watched repository, alive as long as the follower.
        self->m_store = store;
        self->m_subscription = store->repository->watchActiveProfile().listen([s = self.data()](const ActiveProfileResult& r) {
            if (r)
                s->setState(State::data(*r));
            else
                s->setState(State::error(ErrorInfo{r.error().toString(), r.error().stackTrace().value_or(QString())}));
        });
    }

    // Declared before the subscription so that it is destroyed after it: the watch goes before the
    // store it reads from.
    std::shared_ptr<EngineProfileStore> m_store;
    Subscription m_subscription;
};

}  // namespace

const Provider<AsyncHolder<std::shared_ptr<EngineProfileStore>>> engineProfileStoreProvider(
    QStringLiteral("engineProfileStoreProvider"), [](Ref& ref) {
        auto* holder = new AsyncHolder<std::shared_ptr<EngineProfileStore>>();
        holder->load(openStore(QPointer(&ref.container())));
        return holder;
    });

const Provider<AsyncHolder<std::optional<ProfileEntity>>> engineActiveProfileProvider(
    QStringLiteral("engineActiveProfileProvider"),
    [](Ref& ref) -> AsyncHolder<std::optional<ProfileEntity>>* { return new ActiveProfileFollower(ref.container()); });

// A store or active profile that failed (its database held locked by
// another program, its folder not writable) is not kept as failed: the
// next caller, a connect, opens it again.
QCoro::Task<std::shared_ptr<EngineProfileStore>> awaitProfileStore(ProviderContainer& container)
{
    QPointer holder(container.read(engineProfileStoreProvider));
    // Reloads the existing holder instead of invalidating the provider, so whoever already watches
    // that holder sees the new attempt too.
    if (holder->state().hasError())
        holder->load(openStore(QPointer(&container)));
    auto store = co_await awaitHolderValue(holder);
    co_return store;
}

QCoro::Task<std::optional<ProfileEntity>> awaitActiveProfile(ProviderContainer& container)
{
    // A follower starts its watch only in its constructor, so a failed one has to be rebuilt. The
    // holder is read again after the invalidation, because the earlier pointer would refer to the
    // old follower.
    if (container.read(engineActiveProfileProvider)->state().hasError())
        container.invalidate(engineActiveProfileProvider);
    QPointer holder(container.read(engineActiveProfileProvider));
    auto profile = co_await awaitHolderValue(holder);
    co_return profile;
}

}  // namespace qel
