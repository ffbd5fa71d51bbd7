#pragma once
// The process-wide preferences store as a keep-alive asynchronous holder.
// On first use it logs "initializing preferences" on the logger "preferences"
// and loads the store from preferencesConfigProvider's settings.

#include "foundation/preferences/preferences_store.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>

namespace qel {

struct PreferencesConfig {
    // The plain store file; empty: defaultPreferencesFilePath().
    QString filePath;
    // The keychain service name the credentials are filed under.
    QString secureService = QStringLiteral("QEL");
    // Overrides the keychain (tests of a machine without one pass an
    // unavailable store); nullptr: the platform keychain.
    std::shared_ptr<SecureStore> secureStore;
    // True: no secure store at all (credentials live for this run only).
    bool withoutSecureStore = false;
};

// "preferences.json" in the application-support folder.
QString defaultPreferencesFilePath();

// Start-up points the store at the application-support folder of
// AppDirectories (and tests at a temporary one) by overriding this holder
// before sharedPreferencesProvider is first read.
extern const Provider<ValueHolder<PreferencesConfig>> preferencesConfigProvider;

using SharedPreferencesHolder = AsyncHolder<PreferencesStorePtr>;
extern const Provider<SharedPreferencesHolder> sharedPreferencesProvider;

// Awaits the loaded store (starting the load on first use); throws the load
// failure as a QelError.
QCoro::Task<PreferencesStorePtr> awaitSharedPreferences(ProviderContainer& container);
// The store when it has loaded, else nullptr (never starts a load).
PreferencesStorePtr loadedSharedPreferences(ProviderContainer& container);
// The store when it has loaded; throws QelError otherwise (holders created
// before the store loaded fail).
PreferencesStorePtr requireSharedPreferences(Ref& ref);

}  // namespace qel
