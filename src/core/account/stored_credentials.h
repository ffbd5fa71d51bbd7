#pragma once
// Writing the two stored sign-in preferences (user id, access token) so the
// caller learns whether the write held. The HTTP client follows them through
// its default credential store (core/network/preferences_session_store.h).

#include "foundation/preferences/general_preferences.h"

namespace qel {

// Writes value under the preference's key and has its holder read it back;
// answers whether the store kept it (a credential the secure store refused
// answers false).
QCoro::Task<bool> storeOptionalText(ProviderContainer& container,
                                    const PreferenceDefinition<std::optional<QString>>& preference,
                                    std::optional<QString> value);

// Present and not empty.
inline bool hasText(const std::optional<QString>& value) { return value && !value->isEmpty(); }

}  // namespace qel
