/*
 * Maps each supported language to its stored name, its codes and the name shown to the user. The
 * codes come from one table, from which the tag and the platform name are joined; the display name
 * is then looked up by platform name. The stored, tag and platform forms differ for Traditional
 * Chinese, so they are not interchangeable.
 */
#include "core/localization/app_locale.h"

#include "core/localization/locale_settings.h"

namespace qel {

namespace {

struct LocaleData {
  const char* stored;
  const char* language;
  const char* country;  // nullptr when absent
};

// Rows must follow the order of AppLocale, because dataOf indexes by the enum's value. The array's
// size is checked by the compiler, but the order is not.
constexpr std::array<LocaleData, kAppLocaleCount> kData{{
    {"en", "en", nullptr},
    {"de", "de", nullptr},
    {"es", "es", nullptr},
    {"fr", "fr", nullptr},
    {"ja", "ja", nullptr},
    {"ko", "ko", nullptr},
    {"zh", "zh", nullptr},
    {"zhTw", "zh", "TW"},
}};

const LocaleData& dataOf(AppLocale locale) { return kData[static_cast<int>(locale)]; }

}  // namespace

QString storedName(AppLocale locale) { return QString::fromLatin1(dataOf(locale).stored); }

// The match is exact, including case: "zhTw" is found, while "zh_TW" and "zhtw" give none.
std::optional<AppLocale> appLocaleFromStoredName(QStringView name) {
  for (AppLocale l : kAppLocales) {
    if (name == QLatin1StringView(dataOf(l).stored)) return l;
  }
  return std::nullopt;
}

QString printedName(AppLocale locale) { return QStringLiteral("AppLocale.") + storedName(locale); }

QString languageCode(AppLocale locale) { return QString::fromLatin1(dataOf(locale).language); }

// No language here has a script code, so joinCodes leaves that part out.
std::optional<QString> scriptCode(AppLocale) { return std::nullopt; }

std::optional<QString> countryCode(AppLocale locale) {
  const char* c = dataOf(locale).country;
  if (!c) return std::nullopt;
  return QString::fromLatin1(c);
}

// Absent parts add no separator: with '-' the results are "en" and "zh-TW".
static QString joinCodes(AppLocale locale, QChar sep) {
  QString out = languageCode(locale);
  if (auto s = scriptCode(locale)) out += sep + *s;
  if (auto c = countryCode(locale)) out += sep + *c;
  return out;
}

QString languageTag(AppLocale locale) { return joinCodes(locale, u'-'); }

QString platformLocaleName(AppLocale locale) {
  // The platform locale is made of the language and region codes only.
  QString out = languageCode(locale);
  // The underscore matters, since localeName compares against "zh_TW"; the tag form "zh-TW" would
  // come out as "Unknown".
  if (auto c = countryCode(locale)) out += u'_' + *c;
  return out;
}

QLocale platformLocale(AppLocale locale) { return QLocale(platformLocaleName(locale)); }

QString localeName(QStringView text) {
  if (text == u"en") return QStringLiteral("English");
  if (text == u"zh" || text == u"zh_CN") return QStringLiteral("简体中文");
  if (text == u"zh_TW") return QStringLiteral("繁體中文");
  if (text == u"es") return QStringLiteral("Español");
  if (text == u"ja") return QStringLiteral("日本語");
  if (text == u"de") return QStringLiteral("Deutsch");
  if (text == u"fr") return QStringLiteral("Français");
  if (text == u"ko") return QStringLiteral("한국어");
  return QStringLiteral("Unknown");
}

// Goes through the platform name because the language code alone is "zh" for both Chinese entries
// and would show Traditional Chinese as Simplified.
QString localeName(AppLocale locale) { return localeName(platformLocaleName(locale)); }

const Translations& translations(AppLocale locale) {
  return LocaleSettings::instance().translationsOf(locale);
}

}  // namespace qel
