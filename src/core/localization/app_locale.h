#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qel {

class Translations;

// The display languages, in the order every language list of the client uses.
// The enumerator names are the stored names ("zhTw" with a capital T).
enum class AppLocale : int { en, de, es, fr, ja, ko, zh, zhTw };

inline constexpr int kAppLocaleCount = 8;

inline constexpr std::array<AppLocale, kAppLocaleCount> kAppLocales{
    AppLocale::en, AppLocale::de, AppLocale::es, AppLocale::fr,
    AppLocale::ja, AppLocale::ko, AppLocale::zh, AppLocale::zhTw};

// The name persisted in the preferences ("en" ... "zhTw").
QString storedName(AppLocale locale);
// The value whose stored name equals `name` exactly (case-sensitive).
std::optional<AppLocale> appLocaleFromStoredName(QStringView name);
// "AppLocale." followed by the stored name.
QString printedName(AppLocale locale);

QString languageCode(AppLocale locale);
// No language carries a script; kept so that matching reads like the data.
std::optional<QString> scriptCode(AppLocale locale);
std::optional<QString> countryCode(AppLocale locale);

// Present codes joined by "-": "en", "zh-TW".
QString languageTag(AppLocale locale);
// Present codes joined by "_": "en", "zh_TW".
QString platformLocaleName(AppLocale locale);
// The platform locale object handed to the toolkit as the application locale.
QLocale platformLocale(AppLocale locale);

// The name the language list shows, chosen by the platform locale text; the
// same in every display language. Unknown texts give "Unknown".
QString localeName(QStringView platformLocaleText);
QString localeName(AppLocale locale);

// The runtime's tree of this language (never absent).
const Translations& translations(AppLocale locale);

}  // namespace qel
