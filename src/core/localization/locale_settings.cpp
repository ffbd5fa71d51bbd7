/*
 * Holds the process-wide current language and passes it on to the registered providers. The trees
 * are all built in the constructor, while a lookup object is made on first request and then
 * reused. Changes go through setLocale, which ends device following; useDeviceLocale and
 * handlePreferredLocalesChanged switch it on again afterwards.
 */
#include "core/localization/locale_settings.h"

#include "core/localization/text_lookup.h"
#include "core/localization/translation_provider.h"
#include "gen/translations.h"

#include <QCoreApplication>
#include <QEvent>

namespace qel {

LocaleSettings& LocaleSettings::instance() {
  static LocaleSettings* settings = new LocaleSettings();  // lives until the process ends
  return *settings;
}

LocaleSettings::LocaleSettings() {
  qRegisterMetaType<qel::AppLocale>("qel::AppLocale");
  // Each language's builder, once, with no arguments, in list order.
  for (AppLocale l : kAppLocales) m_trees[static_cast<int>(l)] = translationBuilder(l)({});
  m_preferredLocales = [] { return QLocale::system().uiLanguages(); };
  // The filter is installed only here, so the application object has to exist before the first
  // call of instance() for device changes to be noticed.
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool LocaleSettings::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application object sees the events of other objects too, hence the test of the
  // receiver.
  if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
    handlePreferredLocalesChanged(m_preferredLocales());
  }
  return QObject::eventFilter(watched, event);
}

LocaleSettings::~LocaleSettings() = default;

const Translations& LocaleSettings::translationsOf(AppLocale locale) const {
  return *m_trees[static_cast<int>(locale)];
}

TextLookup* LocaleSettings::lookupOf(AppLocale locale) {
  TextLookup*& lookup = m_lookups[static_cast<int>(locale)];
  if (!lookup) lookup = new TextLookup(translationsOf(locale), this);
  return lookup;
}

AppLocale LocaleSettings::setLocale(AppLocale locale) {
  const bool changed = locale != m_current;
  // The state is updated before the providers run, so code they trigger already reads the new
  // language, as does a provider made meanwhile.
  m_current = locale;
  m_following = false;
  m_providers.removeIf([](const QPointer<TranslationProvider>& p) { return p.isNull(); });
  const auto providers = m_providers;  // a provider may be made or removed meanwhile
  for (const auto& p : providers) {
    if (p) p->apply(locale);
  }
  if (changed) emit currentLocaleChanged(locale);
  return locale;
}

AppLocale LocaleSettings::deviceLocale() const { return AppLocaleUtils::findDeviceLocale(m_preferredLocales()); }

AppLocale LocaleSettings::useDeviceLocale() {
  // setLocale clears m_following, so the flag can be set only after it returns.
  const AppLocale locale = setLocale(deviceLocale());
  m_following = true;
  return locale;
}

void LocaleSettings::handlePreferredLocalesChanged(const QStringList& preferredTags) {
  if (!m_following) return;
  setLocale(AppLocaleUtils::localeForPreferredList(preferredTags));
  m_following = true;
}

void LocaleSettings::setPreferredLocalesSource(std::function<QStringList()> source) {
  // An empty function brings back the platform's list.
  m_preferredLocales = source ? std::move(source) : [] { return QLocale::system().uiLanguages(); };
}

void LocaleSettings::registerProvider(TranslationProvider* provider) {
  m_providers.removeIf([](const QPointer<TranslationProvider>& p) { return p.isNull(); });
  m_providers.append(provider);
}

}  // namespace qel

#include "moc_locale_settings.cpp"
