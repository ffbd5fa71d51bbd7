#pragma once

#include "core/localization/app_locale.h"

#include <QObject>

namespace qel {

class LocaleSettings;
class TextLookup;

// Publishes a language and its text tree to a part of the user interface.
// It takes the runtime's current tree when made and follows every
// `LocaleSettings::setLocale`; `translationsChanged` fires only when the
// tree it publishes changes.
class TranslationProvider : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString locale READ storedLocaleName NOTIFY translationsChanged)
  Q_PROPERTY(QString languageTag READ languageTag NOTIFY translationsChanged)
  Q_PROPERTY(qel::TextLookup* t READ lookup NOTIFY translationsChanged)

 public:
  explicit TranslationProvider(QObject* parent = nullptr);
  TranslationProvider(LocaleSettings& settings, QObject* parent = nullptr);

  AppLocale locale() const { return m_locale; }
  const Translations& translations() const;
  TextLookup* lookup() const;

  QString storedLocaleName() const { return storedName(m_locale); }
  QString languageTag() const { return qel::languageTag(m_locale); }

  // Called by the runtime with its new current language.
  void apply(AppLocale locale);

 signals:
  void translationsChanged();

 private:
  LocaleSettings* m_settings;
  AppLocale m_locale;
};

}  // namespace qel
