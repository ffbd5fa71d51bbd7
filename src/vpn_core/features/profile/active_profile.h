#pragma once
// The holder of the active profile: follows the repository's watch; a
// profile or none becomes data, a failure the holder's error.

#include "foundation/providers/holder.h"
#include "vpn_core/features/profile/profile_repository.h"

namespace qel {

class ActiveProfile : public AsyncHolder<std::optional<ProfileEntity>> {
public:
    explicit ActiveProfile(ProfileRepository& repository, QObject* parent = nullptr);

private:
    Subscription m_subscription;
};

}  // namespace qel
