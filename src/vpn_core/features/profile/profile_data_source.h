#pragma once
// The statements on "profile_entries" that the profile store needs.
// At most one row is active: a write that sets active clears every other
// row's flag in the same transaction.

#include "foundation/utils/stream.h"
#include "vpn_core/core/database/profile_entries_companion.h"
#include "vpn_core/core/database/profile_entry.h"

#include <optional>

namespace qel {

class ProfileDataSource {
public:
    virtual ~ProfileDataSource() = default;

    // Opens the database now, so a file that cannot be used is reported.
    virtual void open() = 0;
    virtual void insert(const ProfileEntriesCompanion& values) = 0;
    // Updates the row with that id; its last update becomes the current time.
    virtual void edit(const QString& id, const ProfileEntriesCompanion& patch) = 0;
    virtual void deleteById(const QString& id) = 0;
    virtual std::optional<ProfileEntry> getByName(const QString& name) = 0;
    // Exact comparison: wildcard characters in url match only themselves.
    virtual std::optional<ProfileEntry> getByUrl(const QString& url) = 0;
    // The active row now, or none.
    virtual std::optional<ProfileEntry> getActive() = 0;
    // The active row or none at once, then again after every change.
    virtual Stream<std::optional<ProfileEntry>> watchActiveProfile() = 0;
};

}  // namespace qel
