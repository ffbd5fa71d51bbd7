#pragma once
// The stored credentials the application HTTP client follows: the access
// token (a rebuild input) and the user id, both reset on session expiry.
// The application follows the preferences (preferences_session_store.h); the
// in-memory store here is for tests.

#include "foundation/providers/holder.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace qel {

class ApiSessionStore : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;
    virtual std::optional<QString> accessToken() const = 0;
    virtual std::optional<QString> userId() const = 0;
    virtual QCoro::Task<void> resetAccessToken() = 0;
    virtual QCoro::Task<void> resetUserId() = 0;
};

class MemoryApiSessionStore : public ApiSessionStore {
    Q_OBJECT
public:
    using ApiSessionStore::ApiSessionStore;
    std::optional<QString> accessToken() const override { return m_token; }
    std::optional<QString> userId() const override { return m_userId; }
    void setAccessToken(std::optional<QString> token);
    void setUserId(std::optional<QString> userId);
    QCoro::Task<void> resetAccessToken() override;
    QCoro::Task<void> resetUserId() override;

private:
    std::optional<QString> m_token;
    std::optional<QString> m_userId;
};

}  // namespace qel
