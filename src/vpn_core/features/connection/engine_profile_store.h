#pragma once
// The profile store as the connection and profile-adding holders reach it:
// the database under the application-support folder, the data access object,
// the repository whose validation runs through the engine service, and the
// holder of the active profile.

#include "foundation/providers/provider_container.h"
#include "vpn_core/core/database/app_database.h"
#include "vpn_core/features/profile/profile_dao.h"
#include "vpn_core/features/profile/profile_repository_impl.h"

#include <memory>
#include <optional>

namespace qel {

struct EngineProfileStore {
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<ProfileDao> dataSource;
    std::shared_ptr<ProfileRepositoryImpl> repository;
};

// Keep-alive: opens the store (after the folders are loaded and the
// repository's init succeeded); a failure is the holder's error.
extern const Provider<AsyncHolder<std::shared_ptr<EngineProfileStore>>> engineProfileStoreProvider;

// Keep-alive: the active profile or none, following the store's watch.
extern const Provider<AsyncHolder<std::optional<ProfileEntity>>> engineActiveProfileProvider;

// Awaits the opened store; throws QelError with its failure. A store that
// failed to open is opened again first.
QCoro::Task<std::shared_ptr<EngineProfileStore>> awaitProfileStore(ProviderContainer& container);
// Awaits the first loaded value of the active profile; throws its error.
// A failed one is followed anew first.
QCoro::Task<std::optional<ProfileEntity>> awaitActiveProfile(ProviderContainer& container);

}  // namespace qel
