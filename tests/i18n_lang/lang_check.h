#pragma once

// Checks shared by the tests of the translated text tables, one test per
// language (tst_<language>.cpp). Each check gives one line per fault, so a
// failing test names every faulty key at once:
//
//   LANG_CHECK(langcheck::sourceTableFaults(AppLocale::de));
//
// Texts are compared as the user sees them ("shown"): a plain text as it is,
// a parameterised text called with sample values — whole numbers as distinct
// numbers (7301, 7302, ... in parameter name order) and texts as "<name>" —
// so that the literal pieces and where each value lands are visible.

#include "core/localization/app_locale.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <initializer_list>

namespace qel {
class Translations;
}

#define LANG_CHECK(faults)                                          \
  do {                                                              \
    const QStringList langFaults_ = (faults);                       \
    QVERIFY2(langFaults_.isEmpty(), qPrintable(u'\n' + langFaults_.join(u'\n'))); \
  } while (false)

namespace langcheck {

using qel::AppLocale;

// A text as a table of the test writes it: plain, or parameterised with
// "${name}" where a parameter's value goes (the ":int" of the tables may be
// written or left out).
struct Quoted {
  const char* key;
  const char* text;
};

struct Shown {
  QString key;
  QString text;
  bool parameterised = false;
};

const qel::Translations& tree(AppLocale locale);

// Every key of the language in key order, shown as described above.
const QList<Shown>& shownTexts(AppLocale locale);
QString shown(AppLocale locale, const QString& key);
// The sample values a parameterised key is called with.
QVariantMap sampleArguments(const QString& key);
// A quoted text with the sample values of its key put in.
QString withSamples(const QString& key, const QString& quotedText);

// --- Checks every language passes ----------------------------------------

// i18n/<language>.json: exactly the English keys and lists, each
// parameterised text with the English parameters written exactly as in
// English, each used once, and the English literal placeholders ("{name}").
QStringList sourceTableFaults(AppLocale locale);
// The generated table: the language answers every key itself (no English
// text stands in), each key is of the English kind with the English
// parameter names and kinds, and each sample value shows exactly once.
QStringList generatedTableFaults(AppLocale locale);
// Each quoted text equals the language's text of its key.
QStringList quotedFaults(AppLocale locale, std::initializer_list<Quoted> quoted);
// Exactly the given keys show the English text; every other key differs
// from English.
QStringList sameAsEnglishFaults(AppLocale locale, const QStringList& keys);
// Exactly the given keys contain `word` (the product word).
QStringList productWordFaults(AppLocale locale, const QStringList& keys, const QString& word = QStringLiteral("QEL"));
// Each symbol occurs in each text as often as in the English text of the key
// ("...", "…", "✓", "→", ...), except in the given keys.
QStringList symbolFaults(AppLocale locale, const QStringList& symbols, const QStringList& exceptKeys = {});
// Line breaks only where English has them, as many, and no other control
// character.
QStringList controlCharacterFaults(AppLocale locale);
// A text starts or ends with a blank exactly where the English one does
// (pieces that screens join keep their edge blanks), except the given keys;
// no text holds two blanks in a row or a blank beside a line break.
QStringList blankFaults(AppLocale locale, const QStringList& exceptKeys = {});
// The account-deletion texts name the word the user must type, "DELETE".
QStringList deleteWordFaults(AppLocale locale);
// A text ends with the same mark as the English one ("." "!" "?" ":" ";"
// "…" or none; the blanks at the end do not count), except the given keys.
QStringList endingFaults(AppLocale locale, const QStringList& exceptKeys = {});
// The lookup by dotted key and the typed tree of the language agree: keys
// that name a section, a whole list, another letter case or nothing give
// nothing; list items, keys reached only by dotted key and parameterised
// texts give what the typed members give; the list is new on every read.
QStringList treeFaults(AppLocale locale);

// --- Helpers for each language's own rules ---------------------------------

// Texts quoted without their key: each is the whole text of some key.
QStringList presentFaults(AppLocale locale, std::initializer_list<const char*> texts);
// Pieces of longer texts: the key's text contains the piece.
QStringList fragmentFaults(AppLocale locale, std::initializer_list<Quoted> pieces);
// Keys whose shown text matches `re` (sorted).
QStringList keysMatching(AppLocale locale, const QRegularExpression& re);
// Keys whose shown text contains `s` (sorted).
QStringList keysContaining(AppLocale locale, const QString& s);
// Lines for the differences between two key sets.
QStringList setFaults(const QString& what, QStringList actual, QStringList expected);
// Lines for the keys of `actual` that are not in `allowed`.
QStringList subsetFaults(const QString& what, const QStringList& actual, const QStringList& allowed);
// Keys whose shown text does not match / does match `re`, among `keys`.
QStringList keysFailing(AppLocale locale, const QStringList& keys, const QRegularExpression& re, bool mustMatch);
// Paired marks ("„" "“", "¿" "?", "«" "»"): in every text each closing mark
// follows an open one, and none is left open.
QStringList pairedMarkFaults(AppLocale locale, const QString& open, const QString& close);
// The keys of the given sections and sub-sections ("services" covers
// "services.rewards.days").
QStringList keysUnder(const QStringList& sections);
// All keys.
QStringList allKeys();
// A regular expression with Unicode word boundaries.
QRegularExpression wordRe(const QString& pattern, bool caseInsensitive = false);

// Picking the language as the settings page does: the holder takes it at
// once and stores it in a real preferences store, the next run restores it,
// and the QML-side lookup of a text provider shows `expected` for `key`
// once the runtime switches. Uses QTest macros; call from a test slot.
void checkSelectable(AppLocale locale, const QString& key, const QString& expected);

}  // namespace langcheck
