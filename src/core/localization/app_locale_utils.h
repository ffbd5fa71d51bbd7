#pragma once

#include "core/localization/app_locale.h"

#include <QStringList>

#include <optional>

namespace qel {

// Language, optional script and optional region of a locale tag.
struct LocaleParts {
  QString language;
  std::optional<QString> script;
  std::optional<QString> region;
};

// The language list and the rules that pick the supported language closest
// to a platform locale.
class AppLocaleUtils {
 public:
  static const AppLocaleUtils& instance();

  AppLocale baseLocale() const { return AppLocale::en; }
  const std::array<AppLocale, kAppLocaleCount>& locales() const { return kAppLocales; }

  // The best supported language for the given codes: exact match first, then
  // by language code, then by region, else English.
  static AppLocale parseLocaleParts(const QString& languageCode,
                                    const std::optional<QString>& scriptCode = std::nullopt,
                                    const std::optional<QString>& countryCode = std::nullopt);

  // The best language for the platform's first preferred locale.
  static AppLocale findDeviceLocale();
  // Same rule for an explicit list of preferred locale tags (first one wins);
  // the codes are brought to canonical form first.
  static AppLocale findDeviceLocale(const QStringList& preferredTags);

  // The eight platform locales in list order: en, de, ..., zh, zh_TW.
  static QList<QLocale> supportedLocales();

  // Strict reading of a tag: language of 2-3 lower-case letters, optional
  // script of 4 letters, optional region of 2 upper-case letters or 3 digits,
  // separated by "-" or "_". Anything else gives nothing.
  static std::optional<LocaleParts> readTag(QStringView tag);

  // The language for a changed list of preferred locales while the runtime
  // follows the device: an empty list or an unreadable first tag gives `en`.
  static AppLocale localeForPreferredList(const QStringList& preferredTags);

 private:
  AppLocaleUtils() = default;
};

}  // namespace qel
