/*
 * Forwards each result of the repository's active-profile watch into the holder's state, starting
 * at construction.
 */
#include "vpn_core/features/profile/active_profile.h"

#include "foundation/logger/logger.h"

namespace qel {

ActiveProfile::ActiveProfile(ProfileRepository& repository, QObject* parent) : AsyncHolder(parent)
{
    Logger::named(QStringLiteral("ActiveProfile")).debug(QStringLiteral("watching active profile"));
    using State = AsyncValue<std::optional<ProfileEntity>>;
    m_subscription = repository.watchActiveProfile().listen([this](const ActiveProfileResult& r) {
        // No active profile is a successful result holding nullopt and so becomes data; only a
        // failed read becomes an error.
        if (r)
            setState(State::data(*r));
        else
            setState(State::error(ErrorInfo{r.error().toString(), r.error().stackTrace().value_or(QString())}));
    });
}

}  // namespace qel
