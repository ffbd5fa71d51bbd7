#include "core/localization/locale_preferences.h"

#include "core/localization/locale_settings.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/preferences_provider.h"
#include "gen/translations.h"

namespace qel {

namespace {

Logger& log() { return Logger::named(QStringLiteral("LocalePreferences")); }

}  // namespace

LocalePreferences::LocalePreferences(Ref& ref)
    : ValueHolder<AppLocale>(LocaleSettings::instance().deviceLocale()), m_container(&ref.container()) {
  // Computed again on every change of the store's state: the device
  // language while it loads, then the stored choice.
  ref.listen(sharedPreferencesProvider, [this](SharedPreferencesHolder* store) { set(compute(store->state())); }, true);
}

template <class StoreState>
AppLocale LocalePreferences::compute(const StoreState& state) {
  if (state.hasError()) {
    log().error(QStringLiteral("error loading preferences"), state.error().error, state.error().stackTrace);
    return AppLocale::zh;
  }
  if (state.isLoading() || !state.hasValue()) return LocaleSettings::instance().deviceLocale();

  const PreferencesStorePtr& store = state.value();
  std::optional<QString> stored;
  try {
    stored = store->getString(storedKey());
  } catch (...) {
    // Another kind than text under the key: as unusable as a wrong name.
    const ErrorInfo e = currentErrorInfo();
    const auto raw = store->get(storedKey());
    const QString shown = raw ? preferenceKindName(*raw) : QString();
    log().error(QStringLiteral("error setting locale: [%1]").arg(shown), e.error, e.stackTrace);
    return AppLocale::zh;
  }
  if (!stored) return LocaleSettings::instance().deviceLocale();
  if (*stored == u"zh" || *stored == u"zh_CN") return AppLocale::zh;
  if (auto locale = appLocaleFromStoredName(*stored)) return *locale;
  log().error(QStringLiteral("error setting locale: [%1]").arg(*stored),
              QStringLiteral("no display language is named \"%1\"").arg(*stored), captureStackTrace());
  return AppLocale::zh;
}

QCoro::Task<void> LocalePreferences::changeLocale(AppLocale locale) {
  set(locale);
  // Never starts a load: with no loaded store the choice holds for this run.
  const PreferencesStorePtr store = loadedSharedPreferences(*m_container);
  if (!store) co_return;
  // The store outlives this call through `store`; this holder is not touched
  // after the write.
  co_await store->setString(storedKey(), storedName(locale));
}

const Provider<LocalePreferences> localePreferencesProvider(
    QStringLiteral("localePreferencesProvider"), [](Ref& ref) { return new LocalePreferences(ref); });

const Provider<TranslationsHolder> translationsProvider(
    QStringLiteral("translationsProvider"), [](Ref& ref) {
      auto* holder = new TranslationsHolder(&translations(ref.read(localePreferencesProvider)->value()));
      ref.listen(localePreferencesProvider,
                 [holder](LocalePreferences* prefs) { holder->set(&translations(prefs->value())); });
      return holder;
    });

}  // namespace qel
