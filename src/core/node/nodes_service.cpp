#include "core/node/nodes_service.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

namespace {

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
    if (!container)
        co_return;
    QPointer<PreferencesNotifier<std::optional<CountryModel>, QString>> entry(
        container->read(Preferences::selectedCountry));
    co_await entry->update(std::move(country));
}

}  // namespace

std::optional<CountryModel> NodesService::selectedCountry() const
{
    if (!m_container || !loadedSharedPreferences(*m_container))
        return std::nullopt;
    return m_container->read(Preferences::selectedCountry)->state();
}

QCoro::Task<void> NodesService::selected(std::optional<CountryModel> country) const
{
    return store(m_container, std::move(country));
}

}  // namespace qel
