/*
 * Keeps the chosen line together with the account that chose it, in two separate preference
 * entries. Writing waits for the preferences store, updates the line and then records the owner;
 * reading is synchronous and returns the line just when the recorded owner matches the signed-in
 * user or no owner is recorded.
 */
#include "core/node/nodes_service.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

namespace {

// Who chose the stored line: the line is that account's alone.
QString ownerKey() { return ApiConfig::key(QStringLiteral("selected_country.owner")); }

// An empty user id counts as nobody signed in, so both forms compare alike against the owner.
std::optional<QString> signedInUser(ProviderContainer& container)
{
    std::optional<QString> user = container.read(Preferences::userId)->value();
    if (user && user->isEmpty())
        user.reset();
    return user;
}

// Without a user the key is removed, which selectedCountry reads as an unowned line.
QCoro::Task<void> writeOwner(PreferencesStorePtr store, std::optional<QString> user)
{
    if (user)
        co_await store->setString(ownerKey(), *user);
    else
        co_await store->remove(ownerKey());
}

QCoro::Task<void> store(QPointer<ProviderContainer> container, std::optional<CountryModel> country)
{
    if (!container)
        co_return;
    try {
        co_await awaitSharedPreferences(*container);
    } catch (const QelError& e) {
        Logger::named(QStringLiteral("NodesService")).warning(QStringLiteral("selected line not stored"), e.message());
        co_return;
    }
    // Checked again because the container may have been destroyed during the wait.
    if (!container)
        co_return;
    const PreferencesStorePtr prefs = loadedSharedPreferences(*container);
    // Read before the update suspends, so an account change during the write does not give the
    // line to the other account.
    const std::optional<QString> user = signedInUser(*container);
    QPointer<PreferencesNotifier<std::optional<CountryModel>, QString>> entry(
        container->read(Preferences::selectedCountry));
    co_await entry->update(std::move(country));
    if (prefs)
        co_await writeOwner(prefs, user);
}

}  // namespace

std::optional<CountryModel> NodesService::selectedCountry() const
{
    const PreferencesStorePtr prefs = m_container ? loadedSharedPreferences(*m_container) : nullptr;
    if (!prefs)
        return std::nullopt;
    std::optional<CountryModel> chosen = m_container->read(Preferences::selectedCountry)->state();
    if (!chosen)
        return std::nullopt;
    const std::optional<QString> user = signedInUser(*m_container);
    std::optional<QString> owner;
    try {
        owner = prefs->getString(ownerKey());
    } catch (...) {
        // Another kind of value: as if nobody owned it.
    }
    if (!owner) {
        // A line chosen before lines were kept per account belongs to the
        // account signed in when it is first read.
        if (user)
            writeOwner(prefs, user);
        return chosen;
    }
    // A line owned by A is hidden from B and from a signed-out user, but it stays stored and shows
    // again for A.
    if (user != owner)
        return std::nullopt;
    return chosen;
}

QCoro::Task<void> NodesService::selected(std::optional<CountryModel> country) const
{
    return store(m_container, std::move(country));
}

}  // namespace qel
