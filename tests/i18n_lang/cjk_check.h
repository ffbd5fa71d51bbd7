#pragma once

// Checks the Japanese, Korean and Chinese tables share: the characters of a
// table against a legacy character set (what the language's users can be
// assumed to have fonts and input methods for), and against the fonts the
// interface draws with. Header only; the language tests include it.

#include "core/ui/theme.h"
#include "lang_check.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QMap>
#include <QTextLayout>

#include <iconv.h>

#include <algorithm>

namespace langcheck {

// The characters of every shown text, each with the first key it occurs in.
inline QMap<char32_t, QString> charactersOf(AppLocale locale) {
  QMap<char32_t, QString> out;
  for (const Shown& s : shownTexts(locale)) {
    for (char32_t cp : s.text.toUcs4()) {
      if (!out.contains(cp)) out.insert(cp, s.key);
    }
  }
  return out;
}

inline QString describe(char32_t cp) {
  return QStringLiteral("\"%1\" (U+%2)").arg(QString::fromUcs4(&cp, 1)).arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
}

// Characters (outside ASCII and `allowed`) that iconv(3) cannot write in
// `charset`, e.g. "ISO-2022-JP" (JIS X 0208) or "BIG5".
inline QStringList unencodableFaults(AppLocale locale, const char* charset, const QString& allowed) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {QStringLiteral("iconv cannot write %1").arg(QLatin1String(charset))};
  QStringList faults;
  const QMap<char32_t, QString> chars = charactersOf(locale);
  for (auto it = chars.cbegin(); it != chars.cend(); ++it) {
    const char32_t cp = it.key();
    const QString ch = QString::fromUcs4(&cp, 1);
    if (cp < 0x80 || allowed.contains(ch)) continue;
    QByteArray in = ch.toUtf8();
    char out[16];
    char* inPtr = in.data();
    char* outPtr = out;
    size_t inLeft = size_t(in.size());
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // stateful charsets start fresh for each character
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0) {
      faults.append(QStringLiteral("%1: %2 is not in %3").arg(it.value(), describe(cp), QLatin1String(charset)));
    }
  }
  iconv_close(cd);
  return faults;
}

// Han, kana, Hangul and CJK punctuation: the characters whose shapes differ
// between the regional faces of one CJK family.
inline bool isCjkCharacter(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3130 && cp <= 0x318F) ||
         (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Draws every character of the table with the interface's text font for the
// language (its family list, then Qt's own fallback) and reports each one
// that comes out as the missing-glyph box; every CJK character must come from
// `family`, the language's own face, so that it shows its regional forms.
inline QStringList missingGlyphFaults(AppLocale locale, const QString& family) {
  if (!QFontDatabase::families().contains(family)) {
    return {QStringLiteral("font family \"%1\" is not installed (Debian package fonts-noto-cjk)").arg(family)};
  }
  const QFont font = qel::Theme::textStyleFor(locale, 16, QFont::Normal);
  QStringList faults;
  if (!font.families().contains(family)) {
    faults.append(QStringLiteral("the text font lists %1, not %2").arg(font.families().join(u", "), family));
  }
  const QMap<char32_t, QString> chars = charactersOf(locale);
  for (auto it = chars.cbegin(); it != chars.cend(); ++it) {
    const char32_t cp = it.key();
    if (cp == u'\n' || cp == u' ') continue;
    QTextLayout layout(QString::fromUcs4(&cp, 1), font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const bool boxed = runs.isEmpty() || std::any_of(runs.cbegin(), runs.cend(), [](const QGlyphRun& run) {
      const QList<quint32> glyphs = run.glyphIndexes();
      return glyphs.isEmpty() || glyphs.contains(0u);
    });
    if (boxed) {
      faults.append(QStringLiteral("%1: %2 has no glyph").arg(it.value(), describe(cp)));
      continue;
    }
    if (!isCjkCharacter(cp)) continue;
    for (const QGlyphRun& run : runs) {
      const QString used = run.rawFont().familyName();
      if (used != family) faults.append(QStringLiteral("%1: %2 is drawn with %3, not %4").arg(it.value(), describe(cp), used, family));
    }
  }
  return faults;
}

// Sentence ends of a Chinese table: where English ends in a full stop the
// text ends in "。", except the texts in `bare`, which end without any mark;
// no other text ends in "。"; a final "?" becomes "？". `except` lists texts
// the product words differently.
inline QStringList chineseSentenceEndFaults(AppLocale locale, const QStringList& bare, const QStringList& except = {}) {
  QStringList faults;
  for (const Shown& s : shownTexts(locale)) {
    if (except.contains(s.key)) continue;
    const QString en = shown(AppLocale::en, s.key).trimmed();
    const QString text = s.text.trimmed();
    if (bare.contains(s.key)) {
      if (text.endsWith(u'。') || text.endsWith(u'？') || text.endsWith(u'！')) faults.append(s.key + QStringLiteral(": ends in a mark"));
      continue;
    }
    const bool fullStop = en.endsWith(u'.') && !en.endsWith(QStringLiteral("..."));
    if (fullStop != text.endsWith(u'。')) faults.append(s.key + QStringLiteral(": final 。 differs from English"));
    if (en.endsWith(u'?') != text.endsWith(u'？')) faults.append(s.key + QStringLiteral(": final ？ differs from English"));
  }
  return faults;
}

}  // namespace langcheck
