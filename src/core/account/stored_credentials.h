#pragma once
// The two stored sign-in preferences (user id, access token) as the rest of
// the client reads and writes them, with writes that say whether they held.

#include "core/network/api_session_store.h"
#include "core/preferences/general_preferences.h"

namespace qel {

// Writes value under the preference's key and has its holder read it back;
// answers whether the store kept it (a credential the secure store refused
// answers false).
QCoro::Task<bool> storeOptionalText(ProviderContainer& container,
                                    const PreferenceDefinition<std::optional<QString>>& preference,
                                    std::optional<QString> value);

// The stored credentials as the HTTP client follows them, backed by
// Preferences.userId and Preferences.accessToken.
class PreferencesApiSessionStore : public ApiSessionStore {
    Q_OBJECT
public:
    explicit PreferencesApiSessionStore(ProviderContainer& container);
    std::optional<QString> accessToken() const override;
    std::optional<QString> userId() const override;
    QCoro::Task<void> resetAccessToken() override;
    QCoro::Task<void> resetUserId() override;

private:
    QPointer<ProviderContainer> m_container;
    Subscription m_token;
    Subscription m_user;
};

// Points the HTTP client's credential store at the preferences; call before
// the client is first read.
void usePreferencesForCredentials(ProviderContainer& container);

// Present and not empty.
inline bool hasText(const std::optional<QString>& value) { return value && !value->isEmpty(); }

}  // namespace qel
