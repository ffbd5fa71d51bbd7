/*
 * Derives the theme mode from the shared preferences store and writes changes back to it. The
 * holder is built from the store's loading state, while a change goes to the holder first and then
 * to the store, so listeners need not wait for the save.
 */
#include "foundation/preferences/theme_mode_provider.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/preference_keys.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

QString enumName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        break;
    }
    return QStringLiteral("light");
}

const Provider<ValueHolder<ThemeMode>> themeModeProvider(QStringLiteral("themeModeProvider"), [](Ref& ref) {
    const auto& prefs = ref.watch(sharedPreferencesProvider)->state();
    ThemeMode mode = ThemeMode::light;
    // The kind is tested rather than hasValue: value() must not be read without a value, and a
    // reload that still carries the previous store counts as loading and gives light.
    if (prefs.kind() == AsyncValue<PreferencesStorePtr>::Kind::Data) {
        try {
            // An absent key compares unequal and leaves light; a value that is not a text throws,
            // is logged, and leaves light too.
            if (prefs.value()->getString(PreferenceKeys::themeMode) == QStringLiteral("dark"))
                mode = ThemeMode::dark;
        } catch (...) {
            const ErrorInfo e = currentErrorInfo();
            Logger::named(QStringLiteral("themeModeProvider"))
                .warning(QStringLiteral("error reading theme mode: %1").arg(e.error), e.error, e.stackTrace);
        }
    }
    return new ValueHolder<ThemeMode>(mode);
});

void setThemeMode(ProviderContainer& container, ThemeMode mode)
{
    container.read(themeModeProvider)->set(mode);
    if (PreferencesStorePtr store = loadedSharedPreferences(container)) {
        // Started, not awaited: the result does not matter to anyone.
        store->setString(PreferenceKeys::themeMode,
                         mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
}

}  // namespace qel
