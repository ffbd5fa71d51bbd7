/*
 * Keeps one stored connect profile by swapping ids: it reads the active profile's id, records it
 * in the preferences, then deletes the profile recorded before. With A recorded and B active, B is
 * recorded and A deleted. The container is held by a QPointer and tested after each wait for a
 * store, and errors end in the log so that the caller's connect can go on.
 */
#include "core/connect/connect_profile.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/result.h"
#include "vpn_core/features/connection/engine_profile_store.h"

#include <QPointer>

namespace qel {

namespace {
const Logger& log() { return Logger::named(QStringLiteral("ConnectProfile")); }
}  // namespace

QCoro::Task<void> retirePreviousConnectProfile(ProviderContainer& container)
{
    QPointer<ProviderContainer> c(&container);
    const QString key(kConnectProfileIdKey);
    try {
        const auto store = co_await awaitProfileStore(*c);
        if (!c)
            co_return;
        const PreferencesStorePtr preferences = co_await awaitSharedPreferences(*c);
        if (!c)
            co_return;
        const std::optional<ProfileEntry> active = store->dataSource->getActive();
        if (!active) {
            log().warning(QStringLiteral("no active profile after a connect stored one"));
            co_return;
        }
        std::optional<QString> previous;
        try {
            previous = preferences->getString(key);
        } catch (...) {
            // Another kind of value: nothing of ours to remove.
        }
        // Recorded first: should the removal below fail half-way, the new
        // profile is still the one the next connect removes.
        if (!co_await preferences->setString(key, active->id))
            log().warning(QStringLiteral("the connect profile id was not stored"));
        // Nothing to delete on the first connect, or when the recorded profile is itself the
        // active one, which must stay.
        if (!previous || previous->isEmpty() || *previous == active->id)
            co_return;
        const auto removed = co_await store->repository->deleteById(*previous);
        if (!removed)
            log().warning(QStringLiteral("the previous connect profile was not removed: ") + removed.error().toString());
    } catch (...) {
        log().warning(QStringLiteral("the previous connect profile was not removed"), currentErrorInfo().error);
    }
}

}  // namespace qel
