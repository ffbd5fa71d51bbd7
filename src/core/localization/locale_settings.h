#pragma once

#include "core/localization/app_locale.h"
#include "core/localization/app_locale_utils.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace qel {

class TextLookup;
class TranslationProvider;

// The language runtime: one text tree per language, built once in list
// order, and the process-wide current language. Code outside the user
// interface reads `currentTranslations()`; the user interface reads its
// nearest TranslationProvider, which `setLocale` keeps in step.
class LocaleSettings : public QObject {
  Q_OBJECT

 public:
  static LocaleSettings& instance();
  ~LocaleSettings() override;

  const AppLocaleUtils& utils() const { return AppLocaleUtils::instance(); }

  AppLocale currentLocale() const { return m_current; }
  const Translations& currentTranslations() const { return translationsOf(m_current); }
  const Translations& translationsOf(AppLocale locale) const;
  // The QML-side lookup object of a language's tree (owned by the runtime).
  TextLookup* lookupOf(AppLocale locale);

  // Makes `locale` current, hands it to every live provider (even when it
  // already was current) and stops following the device locale.
  AppLocale setLocale(AppLocale locale);
  // Makes the device's language current and keeps following the device's
  // list of preferred locales until the next `setLocale`.
  AppLocale useDeviceLocale();
  bool followsDeviceLocale() const { return m_following; }
  // The best language for the device's preferred locales, changing nothing.
  AppLocale deviceLocale() const;

  // Every change of the preferred locale list ends up here (the toolkit's
  // locale-change event of the application is watched for it); it only has
  // an effect while following the device.
  void handlePreferredLocalesChanged(const QStringList& preferredTags);

  // Where the device's preferred locale tags come from; the platform's list
  // unless replaced (a test replaces it to stand for another machine).
  void setPreferredLocalesSource(std::function<QStringList()> source);

  // Providers register themselves when they are made.
  void registerProvider(TranslationProvider* provider);

 signals:
  void currentLocaleChanged(qel::AppLocale locale);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LocaleSettings();

  std::array<std::unique_ptr<Translations>, kAppLocaleCount> m_trees;
  std::array<TextLookup*, kAppLocaleCount> m_lookups{};
  AppLocale m_current = AppLocale::en;
  bool m_following = false;
  QList<QPointer<TranslationProvider>> m_providers;
  std::function<QStringList()> m_preferredLocales;
};

}  // namespace qel
