#pragma once
// The store of tunnel profiles: rows in the database, files in "configs".

#include "foundation/utils/result.h"
#include "foundation/utils/stream.h"
#include "vpn_core/features/profile/profile_entity.h"
#include "vpn_core/features/profile/profile_failure.h"

#include <optional>

namespace qel {

using ActiveProfileResult = Result<std::optional<ProfileEntity>, ProfileFailure>;

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;

    // Creates the configuration directory (owner-only) and opens the database.
    virtual Deferred<Unit, ProfileFailure> init() = 0;
    // The first profile of exactly that name; a database error is thrown.
    virtual QCoro::Task<std::optional<ProfileEntity>> getByName(QString name) = 0;
    // The active profile or none, again after every change; an error of the
    // watch arrives as one unexpected failure and later rows keep coming.
    virtual Stream<ActiveProfileResult> watchActiveProfile() = 0;
    // Deletes the row, then the configuration file.
    virtual Deferred<Unit, ProfileFailure> deleteById(QString id) = 0;
    // Has the core check tempPath; the validated configuration lands in path.
    virtual Deferred<Unit, ProfileFailure> validateConfig(QString path, QString tempPath) = 0;
    // Stores content as a new validated local profile named name.
    virtual Deferred<Unit, ProfileFailure> addByContent(QString content, QString name, bool markAsActive) = 0;
};

}  // namespace qel
