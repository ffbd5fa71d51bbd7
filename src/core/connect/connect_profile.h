#pragma once
// Every connect stores its configuration as a new local profile. Once the new
// one is the active profile, the one the previous connect stored goes (its
// row and its file), so connects leave exactly one such profile behind. Only
// a profile whose id this code recorded itself is ever removed, never one the
// user added.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace qel {

// The preferences key of the id of the profile the last connect stored.
inline constexpr QLatin1StringView kConnectProfileIdKey("connect_profile_id");

// Called when the profile a connect just added is the active one: records
// its id and removes the profile the previous connect stored. Failures are
// logged; the connect goes on.
QCoro::Task<void> retirePreviousConnectProfile(ProviderContainer& container);

}  // namespace qel
