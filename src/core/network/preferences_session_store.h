#pragma once
// The stored credentials the application HTTP client follows by default: the
// access token (a credential in the secure store) and the user id of the
// preferences store.
//
// It never starts loading the preferences: the start-up loads them before the
// first service call. While they are not loaded it holds no credentials, and
// once they are it tells its listeners.

#include "core/network/api_session_store.h"
#include "foundation/providers/provider_container.h"

namespace qel {

class PreferencesSessionStore : public ApiSessionStore {
    Q_OBJECT
public:
    explicit PreferencesSessionStore(ProviderContainer& container);

    std::optional<QString> accessToken() const override;
    std::optional<QString> userId() const override;
    QCoro::Task<void> resetAccessToken() override;
    QCoro::Task<void> resetUserId() override;

private:
    bool loaded() const;
    void followStore();

    QPointer<ProviderContainer> m_container;
    Subscription m_store;
    Subscription m_token;
    Subscription m_userId;
};

}  // namespace qel
