/*
 * Holds the access token and user id in memory and emits changed only when a value really differs.
 * The resets go through the setters, so resetting an absent value notifies nobody.
 */
#include "core/network/api_session_store.h"

namespace qel {

void MemoryApiSessionStore::setAccessToken(std::optional<QString> token)
{
    if (token == m_token)
        return;
    m_token = std::move(token);
    emit changed();
}

void MemoryApiSessionStore::setUserId(std::optional<QString> userId)
{
    if (userId == m_userId)
        return;
    m_userId = std::move(userId);
    emit changed();
}

QCoro::Task<void> MemoryApiSessionStore::resetAccessToken()
{
    setAccessToken(std::nullopt);
    co_return;
}

QCoro::Task<void> MemoryApiSessionStore::resetUserId()
{
    setUserId(std::nullopt);
    co_return;
}

}  // namespace qel

#include "moc_api_session_store.cpp"
