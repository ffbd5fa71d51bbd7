/*
 * Supplies the device identifier, preferring the stored one to a computed one. The provider's
 * coroutine waits for the preferences, then readOrCreateDeviceId returns the stored text or hashes
 * the hardware identifier and saves the result. The hash is deterministic, so the same hardware
 * identifier gives the same result again if the stored value is lost.
 */
#include "vpn_core/core/device_id_provider.h"

#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/result.h"
#include "vpn_core/core/platform_values.h"

#include <QCryptographicHash>
#include <QPointer>

namespace qel {

QString deviceIdFromHardwareId(const QString& hardwareId)
{
    return QString::fromLatin1(QCryptographicHash::hash(hardwareId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QString> readOrCreateDeviceId(PreferencesStorePtr store)
{
    const QString key = QString::fromLatin1(kDeviceIdKey);
    std::optional<QString> stored;
    try {
        stored = store->getString(key);
    } catch (...) {
        // A value of another kind is no identifier: it is replaced below.
    }
    if (stored && !stored->isEmpty())
        co_return *stored;
    const QString id = deviceIdFromHardwareId(platform::hardwareId());
    // Throwing here keeps a caller from using an identifier that was not saved.
    if (!co_await store->setString(key, id))
        throw QelError(QStringLiteral("cannot store the device id"));
    co_return id;
}

const Provider<AsyncHolder<QString>> deviceIdProvider(
    "deviceIdProvider",
    [](Ref& ref) {
        auto* holder = new AsyncHolder<QString>;
        // The container is passed as a parameter, not captured: parameters are copied into the
        // coroutine frame, while captures would die with the temporary lambda.
        holder->load([](QPointer<ProviderContainer> container) -> QCoro::Task<QString> {
            if (!container)
                throw QelError(QStringLiteral("the provider container is gone"));
            PreferencesStorePtr store = co_await awaitSharedPreferences(*container);
            co_return co_await readOrCreateDeviceId(std::move(store));
        }(QPointer<ProviderContainer>(&ref.container())));
        return holder;
    },
    {.autoDispose = true});

}  // namespace qel
