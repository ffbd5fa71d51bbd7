/*
 * Picks the supported language for the first of a list of preferred locale tags. The tag is cut
 * into language, script and region, leniently by canonicalParts or strictly by readTag, and
 * parseLocaleParts then matches the pieces against kAppLocales in list order. An empty list or an
 * unusable tag gives English, so the choice has an answer for every input.
 */
#include "core/localization/app_locale_utils.h"

#include <QRegularExpression>

namespace qel {

namespace {

// An absent code equals only another absent code, so a language without a region does not match a
// tag that has one.
bool sameCode(const std::optional<QString>& a, const std::optional<QString>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

// Canonical form of a platform tag: case normalised and deprecated language
// codes replaced by their current ones (the toolkit knows the aliases).
std::optional<LocaleParts> canonicalParts(QString tag) {
  tag = tag.trimmed();
  const QStringList pieces = tag.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return std::nullopt;
  LocaleParts parts;
  parts.language = pieces[0].toLower();
  const QLocale::Language lang = QLocale::codeToLanguage(parts.language);
  // An unknown code gives AnyLanguage; it is then kept in lower case as it came, and
  // parseLocaleParts falls back to the region.
  if (lang != QLocale::AnyLanguage) {
    QString current = QLocale::languageToCode(lang, QLocale::ISO639Part1);
    if (current.isEmpty()) current = QLocale::languageToCode(lang);
    if (!current.isEmpty()) parts.language = current;
  }
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    const QString& p = pieces[i];
    // A script counts only ahead of the region, and each is taken once: "zh_hant_tw" becomes zh,
    // Hant, TW.
    if (p.size() == 4 && !parts.script && !parts.region) {
      parts.script = p.left(1).toUpper() + p.mid(1).toLower();
    } else if ((p.size() == 2 || p.size() == 3) && !parts.region) {
      parts.region = p.toUpper();
    } else {
      break;  // variants and extensions play no part in matching
    }
  }
  return parts;
}

}  // namespace

const AppLocaleUtils& AppLocaleUtils::instance() {
  static const AppLocaleUtils utils;
  return utils;
}

AppLocale AppLocaleUtils::parseLocaleParts(const QString& languageCode_,
                                           const std::optional<QString>& script,
                                           const std::optional<QString>& region) {
  for (AppLocale l : kAppLocales) {
    if (languageCode(l) == languageCode_ && sameCode(scriptCode(l), script) &&
        sameCode(countryCode(l), region)) {
      return l;
    }
  }
  // No language carries a script, so zh-Hant-TW has no exact match and gets here; zh and zhTw are
  // both candidates, and the region then selects zhTw.
  QList<AppLocale> candidates;
  for (AppLocale l : kAppLocales) {
    if (languageCode(l) == languageCode_) candidates.append(l);
  }
  if (candidates.size() == 1) return candidates.front();
  if (candidates.isEmpty()) {
    // An absent region matches the first language without one, while a region that no language has
    // falls through to English.
    for (AppLocale l : kAppLocales) {
      if (sameCode(countryCode(l), region)) return l;
    }
    return AppLocale::en;
  }
  if (region) {
    for (AppLocale l : candidates) {
      if (sameCode(countryCode(l), region)) return l;
    }
  }
  return candidates.front();
}

AppLocale AppLocaleUtils::findDeviceLocale() {
  return findDeviceLocale(QLocale::system().uiLanguages());
}

AppLocale AppLocaleUtils::findDeviceLocale(const QStringList& preferredTags) {
  if (preferredTags.isEmpty()) return AppLocale::en;
  const auto parts = canonicalParts(preferredTags.front());
  if (!parts) return AppLocale::en;
  return parseLocaleParts(parts->language, parts->script, parts->region);
}

QList<QLocale> AppLocaleUtils::supportedLocales() {
  QList<QLocale> out;
  for (AppLocale l : kAppLocales) out.append(platformLocale(l));
  return out;
}

std::optional<LocaleParts> AppLocaleUtils::readTag(QStringView tag) {
  // Compiled once and reused; the anchors make a tag with further pieces fail as a whole, so zh_TW
  // is read and zh_TW_x is not.
  static const QRegularExpression re(QStringLiteral(
      "^([a-z]{2,3})(?:[-_]([A-Za-z]{4}))?(?:[-_]([A-Z]{2}|[0-9]{3}))?$"));
  const auto m = re.match(tag.toString());
  if (!m.hasMatch()) return std::nullopt;
  LocaleParts parts;
  parts.language = m.captured(1);
  if (m.hasCaptured(2)) parts.script = m.captured(2);
  if (m.hasCaptured(3)) parts.region = m.captured(3);
  return parts;
}

AppLocale AppLocaleUtils::localeForPreferredList(const QStringList& preferredTags) {
  if (preferredTags.isEmpty()) return AppLocale::en;
  const auto parts = readTag(preferredTags.front());
  if (!parts) return AppLocale::en;
  return parseLocaleParts(parts->language, parts->script, parts->region);
}

}  // namespace qel
