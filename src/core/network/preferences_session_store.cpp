/*
 * Serves the access token and the user id out of the preferences providers and turns their changes
 * into changed(). Every read and reset first asks loaded(), so until the preferences are there a
 * read gives nullopt and a reset does nothing. The constructor either follows both values at once
 * or waits on the shared preferences holder until they are loaded.
 */
#include "core/network/preferences_session_store.h"

#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

PreferencesSessionStore::PreferencesSessionStore(ProviderContainer& container) : m_container(&container)
{
    if (loaded()) {
        followStore();
        return;
    }
    // Only a load already under way is followed; reading the holder of one
    // that was never asked for would start it with whatever settings stand.
    if (!container.exists(sharedPreferencesProvider))
        return;
    m_store = container.listen(sharedPreferencesProvider, [this](SharedPreferencesHolder*) {
        if (!loaded())
            return;
        // Runs on every notification that finds the preferences loaded, so a later one assigns
        // both subscriptions anew.
        followStore();
        emit changed();
    });
}

// The QPointer turns null when the container is destroyed, which then counts as not loaded.
bool PreferencesSessionStore::loaded() const { return m_container && loadedSharedPreferences(*m_container); }

void PreferencesSessionStore::followStore()
{
    auto tell = [this](auto*) { emit changed(); };
    m_token = m_container->listen(Preferences::accessToken, tell);
    m_userId = m_container->listen(Preferences::userId, tell);
}

std::optional<QString> PreferencesSessionStore::accessToken() const
{
    return loaded() ? m_container->read(Preferences::accessToken)->state() : std::nullopt;
}

std::optional<QString> PreferencesSessionStore::userId() const
{
    return loaded() ? m_container->read(Preferences::userId)->state() : std::nullopt;
}

QCoro::Task<void> PreferencesSessionStore::resetAccessToken()
{
    if (loaded())
        co_await m_container->read(Preferences::accessToken)->reset();
}

QCoro::Task<void> PreferencesSessionStore::resetUserId()
{
    if (loaded())
        co_await m_container->read(Preferences::userId)->reset();
}

}  // namespace qel

#include "moc_preferences_session_store.cpp"
