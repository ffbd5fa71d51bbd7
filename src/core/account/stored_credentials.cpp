#include "core/account/stored_credentials.h"

#include "core/network/http_client_provider.h"

namespace qel {

QCoro::Task<bool> storeOptionalText(ProviderContainer& container,
                                    const PreferenceDefinition<std::optional<QString>>& preference,
                                    std::optional<QString> value)
{
    QPointer<ProviderContainer> guard(&container);
    const auto entry = container.read(preference)->entry();
    bool written = false;
    if (value)
        written = co_await entry.write(std::move(value));
    else {
        co_await entry.remove();
        written = true;
    }
    if (guard)
        guard->invalidate(preference);
    co_return written;
}

PreferencesApiSessionStore::PreferencesApiSessionStore(ProviderContainer& container) : m_container(&container)
{
    auto tell = [this](auto*) { emit changed(); };
    m_token = container.listen(Preferences::accessToken, tell);
    m_user = container.listen(Preferences::userId, tell);
}

std::optional<QString> PreferencesApiSessionStore::accessToken() const
{
    return m_container ? m_container->read(Preferences::accessToken)->state() : std::nullopt;
}

std::optional<QString> PreferencesApiSessionStore::userId() const
{
    return m_container ? m_container->read(Preferences::userId)->state() : std::nullopt;
}

QCoro::Task<void> PreferencesApiSessionStore::resetAccessToken()
{
    if (m_container)
        co_await m_container->read(Preferences::accessToken)->reset();
}

QCoro::Task<void> PreferencesApiSessionStore::resetUserId()
{
    if (m_container)
        co_await m_container->read(Preferences::userId)->reset();
}

void usePreferencesForCredentials(ProviderContainer& container)
{
    container.overrideWith<ApiSessionStore>(apiSessionStoreProvider, [](Ref& ref) -> ApiSessionStore* {
        return new PreferencesApiSessionStore(ref.container());
    });
}

}  // namespace qel
