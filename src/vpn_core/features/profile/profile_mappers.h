#pragma once
// Between profile values and rows of "profile_entries".

#include "vpn_core/core/database/profile_entries_companion.h"
#include "vpn_core/core/database/profile_entry.h"
#include "vpn_core/features/profile/profile_entity.h"

namespace qel {

struct ProfileEntityMapper {
    // The insert values: a local profile leaves the remote columns unset.
    static ProfileEntriesCompanion toEntry(const ProfileEntity& profile);
};

struct ProfileEntryMapper {
    // options only with an update interval, subInfo only when upload,
    // download, total and expire are all set. A remote row without url throws.
    static ProfileEntity toEntity(const ProfileEntry& row);
};

struct RemoteProfileEntityMapper {
    // Only the six subscription columns, NULL where subInfo is absent.
    static ProfileEntriesCompanion subInfoPatch(const RemoteProfileEntity& profile);
};

}  // namespace qel
