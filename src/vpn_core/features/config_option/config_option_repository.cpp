/*
 * Reads the assembled option record from the state container and hands it out as a Deferred. A
 * missing container, an error state and an absent value are each thrown as QelError inside the
 * wrapped body, and the handler passed next to it turns them into a ConfigOptionFailure.
 */
#include "vpn_core/features/config_option/config_option_repository.h"

#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/exception_handler.h"
#include "vpn_core/features/config_option/config_options.h"

namespace qel {

ConfigOptionRepository::ConfigOptionRepository(ProviderContainer& container) : m_container(&container) {}

Deferred<SingboxConfigOption, ConfigOptionFailure> ConfigOptionRepository::getFullSingboxConfigOption()
{
    // The body holds this guarded copy rather than the repository, and a destroyed container reads
    // as null.
    QPointer<ProviderContainer> container = m_container;
    return exceptionHandler<SingboxConfigOption, ConfigOptionFailure>(
        [container]() -> Deferred<SingboxConfigOption, ConfigOptionFailure> {
            if (!container)
                throw QelError(QStringLiteral("the state container is gone"));
            const auto& state = container->read(ConfigOptions::singboxConfigOptions)->state();
            // The error state is checked first so that its own text reaches the caller instead of
            // the general message below.
            if (state.hasError())
                throw QelError(state.error().error);
            if (!state.hasValue())
                throw QelError(QStringLiteral("the option record is not built"));
            co_return state.value();
        },
        [](const QString& error, const QString& stack) { return ConfigOptionFailure::unexpected(error, stack); });
}

const Provider<ConfigOptionRepository> configOptionRepositoryProvider(
    QStringLiteral("configOptionRepositoryProvider"), [](Ref& ref) -> ConfigOptionRepository* {
        requireSharedPreferences(ref);
        return new ConfigOptionRepository(ref.container());
    });

}  // namespace qel

#include "moc_config_option_repository.cpp"
