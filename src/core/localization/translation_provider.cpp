/*
 * Publishes one language's tree and lookup object to the user interface by asking LocaleSettings
 * for those of its own m_locale, which the runtime replaces through apply().
 */
#include "core/localization/translation_provider.h"

#include "core/localization/locale_settings.h"
#include "core/localization/text_lookup.h"
#include "gen/translations.h"

namespace qel {

TranslationProvider::TranslationProvider(QObject* parent)
    : TranslationProvider(LocaleSettings::instance(), parent) {}

TranslationProvider::TranslationProvider(LocaleSettings& settings, QObject* parent)
    : QObject(parent), m_settings(&settings), m_locale(settings.currentLocale()) {
  settings.registerProvider(this);
}

const Translations& TranslationProvider::translations() const { return m_settings->translationsOf(m_locale); }

TextLookup* TranslationProvider::lookup() const { return m_settings->lookupOf(m_locale); }

void TranslationProvider::apply(AppLocale locale) {
  // Taken before m_locale changes, as translations() reads it; applying the same language again
  // yields the same tree and so no signal.
  const Translations* before = &translations();
  m_locale = locale;
  if (&translations() != before) emit translationsChanged();
}

}  // namespace qel

#include "moc_translation_provider.cpp"
