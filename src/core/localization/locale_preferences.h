#pragma once

#include "core/localization/app_locale.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>

namespace qel {

// The user's display language: restored from the stored text "locale",
// changed by the settings screen. While the preferences store loads it is
// the device's language; a store that failed to load or an unusable stored
// text gives `zh` (logged, nothing written back).
class LocalePreferences : public ValueHolder<AppLocale> {
 public:
  // The preference key, read and written directly as a text.
  static QString storedKey() { return QStringLiteral("locale"); }

  explicit LocalePreferences(Ref& ref);

  // Takes effect at once; the choice is stored when the store has loaded,
  // else it holds for this run only. The runtime's current language is left
  // to whoever renders the application (`LocaleSettings::setLocale`).
  QCoro::Task<void> changeLocale(AppLocale locale);

 private:
  template <class StoreState>
  static AppLocale compute(const StoreState& state);

  ProviderContainer* m_container;
};

// Kept for the whole process.
extern const Provider<LocalePreferences> localePreferencesProvider;

// The tree of the chosen language, following localePreferencesProvider.
class TranslationsHolder : public ValueHolder<const Translations*> {
 public:
  using ValueHolder::ValueHolder;
  const Translations& translations() const { return *value(); }
};

extern const Provider<TranslationsHolder> translationsProvider;

}  // namespace qel
