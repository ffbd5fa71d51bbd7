/*
 * Loads the preferences store once per holder and offers three ways to reach it. Creating the
 * shared holder copies the configuration and starts loadStore; the holder's state then tells
 * whether the store is there. awaitSharedPreferences waits for that outcome,
 * loadedSharedPreferences answers null without it, and requireSharedPreferences throws. Preference
 * definitions use the last, so the load must have finished before their holders are created.
 */
#include "foundation/preferences/preferences_provider.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/keychain_secure_store.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QStandardPaths>

namespace qel {

namespace {

// Takes the configuration by value, since the coroutine can outlive the caller's copy.
QCoro::Task<PreferencesStorePtr> loadStore(PreferencesConfig config)
{
    const Logger& log = Logger::named(QStringLiteral("preferences"));
    log.debug(QStringLiteral("initializing preferences"));
    std::optional<ErrorInfo> failure;
    try {
        PreferencesStoreOptions options;
        options.filePath = config.filePath.isEmpty() ? defaultPreferencesFilePath() : config.filePath;
        // withoutSecureStore wins even when a secure store is given; otherwise the given one is
        // preferred to a new keychain store.
        if (!config.withoutSecureStore)
            options.secureStore =
                config.secureStore ? config.secureStore : std::make_shared<KeychainSecureStore>(config.secureService);
        co_return co_await PreferencesStore::load(std::move(options));
    } catch (...) {
        failure = currentErrorInfo();
    }
    log.error(QStringLiteral("error initializing preferences"), failure->error, failure->stackTrace);
    // The new error carries only the message; the original stack trace goes to the log alone.
    throw QelError(failure->error);
}

}  // namespace

QString defaultPreferencesFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

const Provider<ValueHolder<PreferencesConfig>> preferencesConfigProvider(
    QStringLiteral("preferencesConfigProvider"), [](Ref&) { return new ValueHolder<PreferencesConfig>(); });

const Provider<SharedPreferencesHolder> sharedPreferencesProvider(QStringLiteral("sharedPreferencesProvider"),
                                                                  [](Ref& ref) {
                                                                      const PreferencesConfig config =
                                                                          ref.read(preferencesConfigProvider)->value();
                                                                      auto* holder = new SharedPreferencesHolder();
                                                                      // The holder is returned without waiting for the
                                                                      // load, so readers must check its state.
                                                                      holder->load(loadStore(config));
                                                                      return holder;
                                                                  });

QCoro::Task<PreferencesStorePtr> awaitSharedPreferences(ProviderContainer& container)
{
    QPointer<SharedPreferencesHolder> holder(container.read(sharedPreferencesProvider));
    // The state is checked before each wait, so a finished load returns at once instead of waiting
    // for a further change. It is fetched anew each round, and the QPointer ends the loop if the
    // holder was destroyed meanwhile.
    while (holder) {
        const auto& state = holder->state();
        if (state.kind() == AsyncValue<PreferencesStorePtr>::Kind::Data)
            co_return state.value();
        if (state.kind() == AsyncValue<PreferencesStorePtr>::Kind::Error)
            throw QelError(state.error().error);
        co_await qCoro(holder.data(), &Holder::changed);
    }
    throw QelError(QStringLiteral("the preferences holder was released"));
}

PreferencesStorePtr loadedSharedPreferences(ProviderContainer& container)
{
    // Reading would create the holder and start a load; this check keeps the query free of that
    // effect.
    if (!container.exists(sharedPreferencesProvider))
        return nullptr;
    const auto& state = container.read(sharedPreferencesProvider)->state();
    // A failed load gives null too, just like one still under way.
    return state.kind() == AsyncValue<PreferencesStorePtr>::Kind::Data ? state.value() : nullptr;
}

PreferencesStorePtr requireSharedPreferences(Ref& ref)
{
    const auto& state = ref.read(sharedPreferencesProvider)->state();
    if (state.kind() != AsyncValue<PreferencesStorePtr>::Kind::Data)
        throw QelError(QStringLiteral("the preferences store is not loaded"));
    return state.value();
}

}  // namespace qel
