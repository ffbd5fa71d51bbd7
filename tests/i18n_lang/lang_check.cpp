/*
 * Checks the translated text tables of one language against English and gives the faults back as
 * lines of text, so an empty list is a pass. The texts come from two places: the JSON tables, read
 * from disk and flattened to dotted keys, and the generated tables, reached through the catalogue
 * and the typed tree. Whole-language checks walk shownTexts(), which renders the keys of a
 * language once and keeps them, and compare with shown() for English. Parameterised texts are
 * called with sampleArguments(), and withSamples() puts the same values into quoted texts, so both
 * sides compare as plain strings. checkSelectable() works differently: it changes the process-wide
 * locale and reports through QTest macros.
 */
#include "lang_check.h"

#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/localization/text_lookup.h"
#include "core/localization/translation_provider.h"
#include "foundation/preferences/preferences_provider.h"
#include "gen/translations.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <array>
#include <optional>

namespace langcheck {

using namespace qel;

namespace {

// "${name}" and "${name:int}" in a source table ("$${" is a literal "${").
const QRegularExpression& parameterToken() {
  // Group 1 is everything between the braces, so "${count:int}" captures "count:int" and the
  // caller has to cut the type off. The lookbehind skips the escaped "$${".
  static const QRegularExpression re(QStringLiteral("(?<!\\$)\\$\\{([^}]*)\\}"));
  return re;
}

// Literal placeholders such as "{version}" that the screens fill.
const QRegularExpression& placeholderToken() {
  // The lookbehind keeps the "{name}" inside "${name}" from matching, so a parameter is not
  // counted as a placeholder as well.
  static const QRegularExpression re(QStringLiteral("(?<!\\$)\\{[A-Za-z][A-Za-z0-9]*\\}"));
  return re;
}

// Keeps repeats and the order of appearance; group 0 gives the whole token, braces included.
QStringList capturedAll(const QRegularExpression& re, const QString& text, int group) {
  QStringList out;
  for (auto it = re.globalMatch(text); it.hasNext();) out.append(it.next().captured(group));
  return out;
}

QString keyOf(int index) { return QString::fromLatin1(textCatalog().keys[index].key); }

// A source table as key -> text; lists give one key per item. Values that
// are neither texts, lists of texts nor sections are reported.
QMap<QString, QString> flatten(const QJsonObject& obj, const QString& path, QStringList& faults) {
  // Recursion carries the dotted path down: {"a": {"b": "x", "c": ["y", "z"]}} gives "a.b",
  // "a.c.0" and "a.c.1". An empty section or list leaves no key behind.
  QMap<QString, QString> out;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const QString key = path.isEmpty() ? it.key() : path + u'.' + it.key();
    const QJsonValue v = it.value();
    if (v.isObject()) {
      // This insert merges a whole map. The inner keys already carry the full path, so nothing has
      // to be prefixed here.
      out.insert(flatten(v.toObject(), key, faults));
    } else if (v.isArray()) {
      const QJsonArray items = v.toArray();
      for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isString()) faults.append(key + QStringLiteral(": list items must be texts"));
        // An item that is no text is still entered, as an empty text, so that its key is not
        // reported as missing on top of the fault above.
        out.insert(key + u'.' + QString::number(i), items[i].toString());
      }
    } else if (v.isString()) {
      out.insert(key, v.toString());
    } else {
      faults.append(key + QStringLiteral(": neither a text, a list nor a section"));
    }
  }
  return out;
}

// No value means the table could not be read, and the reason is then already in `faults`. An empty
// map means a readable object without texts.
std::optional<QMap<QString, QString>> readTable(const QString& stored, QStringList& faults) {
  // The folder is joined to the slash as string literals, so QEL_I18N_DIR has to expand to a
  // literal and the path is fixed at build time.
  const QString path = QStringLiteral(QEL_I18N_DIR "/") + stored + QStringLiteral(".json");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    faults.append(path + QStringLiteral(": cannot be read"));
    return std::nullopt;
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  // A JSON array parses without an error but has no keys, so the second condition refuses it too.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    faults.append(path + QStringLiteral(": not a JSON object: ") + error.errorString());
    return std::nullopt;
  }
  return flatten(doc.object(), {}, faults);
}

}  // namespace

const Translations& tree(AppLocale locale) { return LocaleSettings::instance().translationsOf(locale); }

QStringList allKeys() {
  QStringList keys;
  const TextCatalog& c = textCatalog();
  for (int i = 0; i < c.keyCount; ++i) keys.append(keyOf(i));
  return keys;
}

// Names and kinds come from the English entry whichever language is tested, so a translation is
// called with exactly what English takes. The number counts all parameters, not just the whole
// numbers: with a text "a" first and a whole number "b" second, the values are "<a>" and 7302.
QVariantMap sampleArguments(const QString& key) {
  QVariantMap args;
  const TextEntry entry = tree(AppLocale::en)[key];
  const QStringList names = entry.parameterNames();
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (entry.parameterKind(names[i]) == ParamKind::Integer) {
      args.insert(names[i], qint64(7301 + i));
    } else {
      args.insert(names[i], u'<' + names[i] + u'>');
    }
  }
  return args;
}

// Copies the stretches between the parameter tokens and puts a sample value in place of each
// token. With used = 7302 and limit = 7301, "${used} of ${limit:int}" becomes "7302 of 7301".
QString withSamples(const QString& key, const QString& quotedText) {
  const QVariantMap args = sampleArguments(key);
  QString out;
  qsizetype from = 0;
  for (auto it = parameterToken().globalMatch(quotedText); it.hasNext();) {
    const auto m = it.next();
    out += quotedText.mid(from, m.capturedStart() - from);
    // Takes the part before the colon; a name written without a type comes through whole.
    const QString name = m.captured(1).section(u':', 0, 0);
    // An unknown name leaves a visible marker instead of stopping, so the later comparison fails
    // with the wrong name in its message.
    out += args.contains(name) ? args.value(name).toString() : QStringLiteral("<unknown parameter %1>").arg(name);
    from = m.capturedEnd();
  }
  out += quotedText.mid(from);
  // Has to come last: unescaped before the loop, a literal "${" would be taken for the start of a
  // parameter.
  return out.replace(QStringLiteral("$${"), QStringLiteral("${"));
}

// A missing key or a refused call comes back as a marker text in angle brackets, so callers can
// treat every result as a text and the marker turns up in their fault lines.
QString shown(AppLocale locale, const QString& key) {
  const TextEntry entry = tree(locale)[key];
  if (entry.isNull()) return QStringLiteral("<no entry>");
  if (!entry.isParameterised()) return entry.text();
  const auto result = entry.call(sampleArguments(key));
  return result ? *result : QStringLiteral("<refused: %1>").arg(result.error().message());
}

// The list of a language is built on the first call, and later calls return a reference to the
// same list, which lives until the process ends. The locale value is the array index, so it must
// lie below kAppLocaleCount. Filling a slot takes no lock, so keep the calls on one thread.
const QList<Shown>& shownTexts(AppLocale locale) {
  static std::array<std::optional<QList<Shown>>, kAppLocaleCount> cache;
  auto& slot = cache[static_cast<int>(locale)];
  if (!slot) {
    QList<Shown> out;
    for (const QString& key : allKeys()) out.append(Shown{key, shown(locale, key), tree(locale)[key].isParameterised()});
    slot = std::move(out);
  }
  return *slot;
}

QStringList sourceTableFaults(AppLocale locale) {
  QStringList faults;
  const auto english = readTable(QStringLiteral("en"), faults);
  const auto table = readTable(storedName(locale), faults);
  // Both tables are read before giving up, so one run names both files if neither can be read.
  if (!english || !table) return faults;
  for (auto it = english->cbegin(); it != english->cend(); ++it) {
    if (!table->contains(it.key())) faults.append(it.key() + QStringLiteral(": missing"));
  }
  for (auto it = table->cbegin(); it != table->cend(); ++it) {
    const QString& key = it.key();
    if (!english->contains(key)) {
      faults.append(key + QStringLiteral(": not an English key"));
      // Without an English text there is nothing to compare the rest with.
      continue;
    }
    const QString& en = english->value(key);
    const QString& text = it.value();
    if (text.isEmpty()) faults.append(key + QStringLiteral(": empty"));
    QStringList want = capturedAll(parameterToken(), en, 0);
    QStringList got = capturedAll(parameterToken(), text, 0);
    // Dropping repeats before the comparison keeps this to one line: "${n} ${n}" against the
    // English "${n}" is reported as used twice, but not as different parameters as well.
    if (got.removeDuplicates() > 0) faults.append(key + QStringLiteral(": a parameter is used twice"));
    want.sort();
    got.sort();
    // Whole tokens are compared, so "${n}" differs from "${n:int}". Both lists are sorted because
    // a translation may put its parameters in another order.
    if (want != got) {
      faults.append(QStringLiteral("%1: parameters %2, English has %3").arg(key, got.join(u' '), want.join(u' ')));
    }
    // Repeats stay in these lists, so a placeholder has to occur as often as in English, in
    // whatever order.
    QStringList wantLiteral = capturedAll(placeholderToken(), en, 0);
    QStringList gotLiteral = capturedAll(placeholderToken(), text, 0);
    wantLiteral.sort();
    gotLiteral.sort();
    if (wantLiteral != gotLiteral) {
      faults.append(QStringLiteral("%1: placeholders %2, English has %3")
                        .arg(key, gotLiteral.join(u' '), wantLiteral.join(u' ')));
    }
  }
  return faults;
}

QStringList generatedTableFaults(AppLocale locale) {
  QStringList faults;
  const TextCatalog& c = textCatalog();
  const LanguageTable* table = c.tables[static_cast<int>(locale)];
  if (!table) return {QStringLiteral("no table was generated for %1").arg(storedName(locale))};
  for (int i = 0; i < c.keyCount; ++i) {
    const QString key = keyOf(i);
    // Asks the raw table, whose values share their index with the catalogue keys. A key answered
    // from English would pass the comparisons below, since English would be compared with itself.
    if (!table->values[i].defined()) {
      faults.append(key + QStringLiteral(": answered from English"));
      continue;
    }
    const TextEntry entry = tree(locale)[key];
    const TextEntry en = tree(AppLocale::en)[key];
    if (entry.kind() != en.kind()) {
      faults.append(key + QStringLiteral(": not of the English kind"));
      continue;
    }
    // The order of the names counts here too. Once the lists are equal, the kinds can be looked up
    // by the English names on both sides.
    if (entry.parameterNames() != en.parameterNames()) {
      faults.append(key + QStringLiteral(": parameters differ from English"));
      continue;
    }
    for (const QString& name : en.parameterNames()) {
      if (entry.parameterKind(name) != en.parameterKind(name)) {
        faults.append(QStringLiteral("%1: parameter %2 is of another kind than in English").arg(key, name));
      }
    }
    if (!entry.isParameterised()) continue;
    const QVariantMap args = sampleArguments(key);
    const auto result = entry.call(args);
    if (!result) {
      faults.append(key + QStringLiteral(": refused its own parameters: ") + result.error().message());
      continue;
    }
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
      // Zero means that the text drops the value, two that it repeats it. The plain digits are
      // searched for, so 7301 shown as "7,301" would count as zero.
      const qsizetype n = result->count(it.value().toString());
      if (n != 1) faults.append(QStringLiteral("%1: %2 shows %3 times").arg(key, it.key()).arg(n));
    }
  }
  return faults;
}

QStringList quotedFaults(AppLocale locale, std::initializer_list<Quoted> quoted) {
  QStringList faults;
  QMap<QString, QString> seen;
  for (const Quoted& q : quoted) {
    const QString key = QString::fromLatin1(q.key);
    const QString text = QString::fromUtf8(q.text);
    // Quoting a key again with the same text is fine. With another text both quotes are still
    // compared below, so at least one of them fails there as well.
    if (seen.contains(key) && seen.value(key) != text) {
      faults.append(key + QStringLiteral(": quoted twice with different texts"));
    }
    seen.insert(key, text);
    const TextEntry entry = tree(locale)[key];
    if (entry.isNull()) {
      faults.append(key + QStringLiteral(": no such key"));
      continue;
    }
    // Compares the kinds before any values go in, so a plain text quoted with a parameter gets a
    // line that says so rather than a puzzling text difference. An escaped "$${" does not count as
    // a parameter.
    const bool quotedWithParameters = parameterToken().match(text).hasMatch();
    if (quotedWithParameters != entry.isParameterised()) {
      faults.append(key + QStringLiteral(": quoted as another kind of text"));
      continue;
    }
    const QString expected = withSamples(key, text);
    const QString actual = shown(locale, key);
    if (actual != expected) faults.append(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(key, actual, expected));
  }
  return faults;
}

// setFaults() reports both directions: a text equal to English that is not listed, and a listed
// key whose text has come to differ.
QStringList sameAsEnglishFaults(AppLocale locale, const QStringList& keys) {
  QStringList equal;
  for (const Shown& s : shownTexts(locale)) {
    if (s.text == shown(AppLocale::en, s.key)) equal.append(s.key);
  }
  return setFaults(QStringLiteral("same text as English"), equal, keys);
}

// The search is case-sensitive and looks for a piece of text, so the word also counts inside a
// longer one.
QStringList productWordFaults(AppLocale locale, const QStringList& keys, const QString& word) {
  return setFaults(QStringLiteral("names ") + word, keysContaining(locale, word), keys);
}

QStringList symbolFaults(AppLocale locale, const QStringList& symbols, const QStringList& exceptKeys) {
  QStringList faults;
  for (const Shown& s : shownTexts(locale)) {
    if (exceptKeys.contains(s.key)) continue;
    const QString en = shown(AppLocale::en, s.key);
    for (const QString& symbol : symbols) {
      // Overlapping finds count separately: "...." holds "..." twice. Both sides are counted the
      // same way, so equal runs of dots still agree.
      const qsizetype want = en.count(symbol);
      const qsizetype got = s.text.count(symbol);
      if (want != got) {
        faults.append(QStringLiteral("%1: \"%2\" %3 times, English %4 times").arg(s.key, symbol).arg(got).arg(want));
      }
    }
  }
  return faults;
}

QStringList controlCharacterFaults(AppLocale locale) {
  QStringList faults;
  for (const Shown& s : shownTexts(locale)) {
    const qsizetype want = shown(AppLocale::en, s.key).count(u'\n');
    if (s.text.count(u'\n') != want) {
      faults.append(QStringLiteral("%1: %2 line breaks, English has %3").arg(s.key).arg(s.text.count(u'\n')).arg(want));
    }
    for (QChar ch : s.text) {
      const char16_t u = ch.unicode();
      // Line breaks are left to the count above. Tabs and carriage returns fall below 0x20 and are
      // reported, as are the Unicode line and paragraph separators, the byte order mark and the
      // zero-width space. These can't be seen in a message, so the line gives the code: a tab
      // reads U+0009.
      if (u != u'\n' && (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0xFEFF || u == 0x200B)) {
        faults.append(QStringLiteral("%1: control character U+%2").arg(s.key).arg(u, 4, 16, QLatin1Char('0')));
      }
    }
  }
  return faults;
}

QStringList blankFaults(AppLocale locale, const QStringList& exceptKeys) {
  QStringList faults;
  for (const Shown& s : shownTexts(locale)) {
    const QString en = shown(AppLocale::en, s.key);
    // The exceptions cover the edge blanks only; the two checks further down hold for every key.
    // Only the ordinary space counts as a blank here, not a no-break space.
    if (!exceptKeys.contains(s.key)) {
      if (s.text.startsWith(u' ') != en.startsWith(u' ')) faults.append(s.key + QStringLiteral(": leading blank differs from English"));
      if (s.text.endsWith(u' ') != en.endsWith(u' ')) faults.append(s.key + QStringLiteral(": trailing blank differs from English"));
    }
    if (s.text.contains(QStringLiteral("  "))) faults.append(s.key + QStringLiteral(": two blanks in a row"));
    if (s.text.contains(QStringLiteral(" \n")) || s.text.contains(QStringLiteral("\n "))) {
      faults.append(s.key + QStringLiteral(": blank beside a line break"));
    }
  }
  return faults;
}

// The word must stay untranslated and in capitals: "Delete" fails because the match is
// case-sensitive, and "DELETED" because a Latin letter follows.
QStringList deleteWordFaults(AppLocale locale) {
  const QStringList keys{QStringLiteral("dialogs.deleteAccount.confirmDesc"), QStringLiteral("dialogs.deleteAccount.placeholder"),
                         QStringLiteral("dialogs.deleteAccount.errorInvalidInput")};
  // Only Latin letters and digits bound the word: Japanese and Chinese
  // write it with no blank beside their own letters ("DELETEと入力").
  return keysFailing(locale, keys, wordRe(QStringLiteral("(?<![\\p{Latin}\\p{N}])DELETE(?![\\p{Latin}\\p{N}])")), true);
}

QStringList endingFaults(AppLocale locale, const QStringList& exceptKeys) {
  // Gives the last mark, or nothing if the text ends otherwise: "Done. " gives ".", "Done" gives
  // nothing. "Wait..." gives "." and "Wait…" gives "…", so these two differ. A full-width "。" is
  // not in the set and counts as no mark.
  auto ending = [](const QString& text) -> QString {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QChar last = t.back();
    return QStringLiteral(".!?:;…").contains(last) ? QString(last) : QString();
  };
  QStringList faults;
  for (const Shown& s : shownTexts(locale)) {
    if (exceptKeys.contains(s.key)) continue;
    const QString want = ending(shown(AppLocale::en, s.key));
    const QString got = ending(s.text);
    if (want != got) faults.append(QStringLiteral("%1: ends with \"%2\", English with \"%3\"").arg(s.key, got, want));
  }
  return faults;
}

QStringList treeFaults(AppLocale locale) {
  QStringList faults;
  const Translations& t = tree(locale);
  auto expect = [&faults](bool ok, const QString& what) {
    if (!ok) faults.append(what);
  };
  // None of these may find a text. "points.4" is one past the last of the four items, and the last
  // key shows that a blank at the end is not trimmed away.
  for (const char* key : {"desktop.tray", "dialogs.firstUse.points", "dialogs.firstUse.points.4", "Desktop.tray.open",
                          "errors.Network", "", "errors", "help.ctaCard", "desktop.tray.open "}) {
    expect(t[QString::fromLatin1(key)].isNull(), QStringLiteral("\"%1\" gives an entry").arg(key));
  }

  const QStringList points = t.dialogs().firstUse().points();
  // expect() notes a fault and goes on, so the loop below runs over the size really found, not
  // over four.
  expect(points.size() == 4, QStringLiteral("points: not four texts"));
  for (qsizetype i = 0; i < points.size(); ++i) {
    const TextEntry e = t[QStringLiteral("dialogs.firstUse.points.%1").arg(i)];
    expect(e.isText() && e.text() == points[i], QStringLiteral("points.%1 differs from the list").arg(i));
  }
  // Changes and lengthens one copy, then reads the list again. If the reads shared their data,
  // "changed" or "fifth" would show up in the new one.
  QStringList changed = t.dialogs().firstUse().points();
  changed[0] = QStringLiteral("changed");
  changed.append(QStringLiteral("fifth"));
  expect(t.dialogs().firstUse().points() == points, QStringLiteral("points: the list read is shared"));

  const struct {
    const char* key;
    QString typed;
  } byKeyOnly[] = {
      {"help.ctaCard.title", t.help().ctaCard().title()},
      {"dialogs.logout.desc", t.dialogs().logout().desc()},
      {"desktop.webview.showWindow", t.desktop().webview().showWindow()},
      {"desktop.tray.open", t.desktop().tray().open()},
      {"settings.version", t.settings().version()},
  };
  for (const auto& row : byKeyOnly) {
    expect(t[QString::fromLatin1(row.key)].text() == row.typed, QStringLiteral("%1: lookup and tree differ").arg(row.key));
  }

  // The lookup takes its values by name, the typed member by position. The values within a row
  // differ, so swapped parameters show: durationHm(1, 5) has to equal the call with h = 1 and m =
  // 5, though the map lists m first.
  const struct {
    const char* key;
    QVariantMap args;
    QString typed;
  } calls[] = {
      {"realData.devicesUsed", {{"limit", 5}, {"used", 2}}, t.realData().devicesUsed(5, 2)},
      {"errors.httpFailed", {{"status", 502}}, t.errors().httpFailed(502)},
      {"history.durationHm", {{"m", 5}, {"h", 1}}, t.history().durationHm(1, 5)},
      {"history.dayTotal", {{"time", "1:05"}, {"n", 3}}, t.history().dayTotal(3, QStringLiteral("1:05"))},
      {"settings.versionWithUpdate",
       {{"current", "1.2.0"}, {"label", "L"}, {"latest", "1.3.0"}},
       t.settings().versionWithUpdate(QStringLiteral("1.2.0"), QStringLiteral("L"), QStringLiteral("1.3.0"))},
      {"desktop.tray.connectivityResult", {{"result", "42 ms"}}, t.desktop().tray().connectivityResult(QStringLiteral("42 ms"))},
      {"services.rewards.claimSuccess", {{"reward", "7 d"}}, t.services().rewards().claimSuccess(QStringLiteral("7 d"))},
  };
  for (const auto& row : calls) {
    const TextEntry e = t[QString::fromLatin1(row.key)];
    const auto called = e.call(row.args);
    // The result is tested before it is read, because a refused call holds no text.
    expect(e.isParameterised() && called && *called == row.typed,
           QStringLiteral("%1: lookup and tree differ").arg(row.key));
  }
  // The membership screen holds one of the two price labels as a function
  // bound to its section.
  for (const auto label : {&StringsVipEn::buyNow, &StringsVipEn::renewWithPrice}) {
    // The pointers name members of StringsVipEn, but called on the tested language's section they
    // have to give that language's text, just as the lookup by key does. A refused lookup turns
    // into an empty text and so differs from any real label.
    const QString viaMember = (t.vip().*label)(QStringLiteral("¥30"));
    const QString key = label == &StringsVipEn::buyNow ? QStringLiteral("vip.buyNow") : QStringLiteral("vip.renewWithPrice");
    expect(t[key].call({{"price", QStringLiteral("¥30")}}).value_or(QString()) == viaMember,
           key + QStringLiteral(": lookup and tree differ"));
  }
  return faults;
}

// With no key there is no way to find sample values, so a parameterised text would have to be
// written as shown, with "<name>" or the number in it.
QStringList presentFaults(AppLocale locale, std::initializer_list<const char*> texts) {
  QStringList faults;
  for (const char* raw : texts) {
    const QString text = QString::fromUtf8(raw);
    bool found = false;
    for (const Shown& s : shownTexts(locale)) found = found || s.text == text;
    if (!found) faults.append(QStringLiteral("no key has the text \"%1\"").arg(text));
  }
  return faults;
}

// The piece is compared as written, without sample values put in. An unknown key shows as "<no
// entry>" and is normally reported for lacking the piece.
QStringList fragmentFaults(AppLocale locale, std::initializer_list<Quoted> pieces) {
  QStringList faults;
  for (const Quoted& q : pieces) {
    const QString key = QString::fromLatin1(q.key);
    const QString text = shown(locale, key);
    if (!text.contains(QString::fromUtf8(q.text))) {
      faults.append(QStringLiteral("%1: \"%2\" does not contain \"%3\"").arg(key, text, QString::fromUtf8(q.text)));
    }
  }
  return faults;
}

// The pattern may match anywhere unless it is anchored. Sample values are part of the shown text,
// so a pattern for digits also picks up the keys with a whole-number parameter.
QStringList keysMatching(AppLocale locale, const QRegularExpression& re) {
  QStringList out;
  for (const Shown& s : shownTexts(locale)) {
    if (re.match(s.text).hasMatch()) out.append(s.key);
  }
  out.sort();
  return out;
}

QStringList keysContaining(AppLocale locale, const QString& needle) {
  QStringList out;
  for (const Shown& s : shownTexts(locale)) {
    if (s.text.contains(needle)) out.append(s.key);
  }
  out.sort();
  return out;
}

// Both lists are taken by value so that they can be sorted here, which keeps the lines in a steady
// order. Actual [b, c] against expected [a, b] gives "expected but not found: a" and "not
// expected: c".
QStringList setFaults(const QString& what, QStringList actual, QStringList expected) {
  actual.sort();
  expected.sort();
  QStringList faults;
  for (const QString& k : expected) {
    if (!actual.contains(k)) faults.append(QStringLiteral("%1: expected but not found: %2").arg(what, k));
  }
  for (const QString& k : actual) {
    if (!expected.contains(k)) faults.append(QStringLiteral("%1: not expected: %2").arg(what, k));
  }
  return faults;
}

// One direction only: an allowed key that does not occur is no fault.
QStringList subsetFaults(const QString& what, const QStringList& actual, const QStringList& allowed) {
  QStringList faults;
  for (const QString& k : actual) {
    if (!allowed.contains(k)) faults.append(QStringLiteral("%1: not allowed in %2").arg(what, k));
  }
  return faults;
}

// The keys must exist: an unknown one is tested as the text "<no entry>", which `mustMatch` =
// false would normally accept.
QStringList keysFailing(AppLocale locale, const QStringList& keys, const QRegularExpression& re, bool mustMatch) {
  QStringList faults;
  for (const QString& key : keys) {
    const QString text = shown(locale, key);
    if (re.match(text).hasMatch() != mustMatch) {
      faults.append(QStringLiteral("%1: \"%2\" %3 /%4/").arg(key, text, mustMatch ? "does not match" : "matches",
                                                             re.pattern()));
    }
  }
  return faults;
}

// The two marks must differ and must not be empty. The opening mark is tested first, so equal
// marks would only ever open, and an empty one would never move `i` forward.
QStringList pairedMarkFaults(AppLocale locale, const QString& open, const QString& close) {
  QStringList faults;
  for (const Shown& s : shownTexts(locale)) {
    int depth = 0;
    bool bad = false;
    for (qsizetype i = 0; i < s.text.size();) {
      if (s.text.mid(i).startsWith(open)) {
        ++depth;
        i += open.size();
      } else if (s.text.mid(i).startsWith(close)) {
        // A closing mark with nothing open is remembered here, because the depth alone would
        // forget it: "a» «b»" ends at depth 0 and is still a fault. Holding the depth at 0 lets
        // the pairs after it count normally.
        if (depth == 0) bad = true;
        depth = std::max(0, depth - 1);
        i += close.size();
      } else {
        ++i;
      }
    }
    if (bad || depth != 0) faults.append(QStringLiteral("%1: \"%2\" … \"%3\" unpaired in \"%4\"").arg(s.key, open, close, s.text));
  }
  return faults;
}

QStringList keysUnder(const QStringList& sections) {
  QStringList out;
  for (const QString& key : allKeys()) {
    for (const QString& section : sections) {
      // The dot makes the section name match whole: "help" takes "help.ctaCard.title" but not a
      // key under "helper".
      if (key.startsWith(section + u'.')) {
        out.append(key);
        // Keeps a key from being listed twice when both "services" and "services.rewards" are
        // given.
        break;
      }
    }
  }
  return out;
}

QRegularExpression wordRe(const QString& pattern, bool caseInsensitive) {
  // With this option \b, \w and \d follow Unicode, so an accented letter is part of a word and
  // does not end it.
  QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
  if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
  QRegularExpression re(pattern, options);
  // An invalid expression matches nothing, so a check that forbids a pattern would pass unnoticed;
  // stopping the run makes the mistake visible.
  if (!re.isValid()) qFatal("bad pattern %s: %s", qPrintable(pattern), qPrintable(re.errorString()));
  return re;
}

// Goes through three stages: choose and store the language, restore it in a second container, then
// switch the running lookup. A failing QVERIFY or QCOMPARE returns from this function only, not
// from the test slot that called it.
void checkSelectable(AppLocale locale, const QString& key, const QString& expected) {
  // Must outlive both containers: they share the preferences file in it, and the folder is removed
  // when the function ends.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("preferences.json"));
  // Run on each container before anything is read from it, so that the store opens the temporary
  // file.
  auto useStore = [&file](ProviderContainer& c) {
    c.overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider, [file] {
      PreferencesConfig config;
      config.filePath = file;
      config.withoutSecureStore = true;
      return new ValueHolder<PreferencesConfig>(config);
    });
  };

  {
    // The block ends the first container before the second one starts, so the second has to get
    // the language from the file.
    ProviderContainer container;
    useStore(container);
    QCoro::waitFor(awaitSharedPreferences(container));
    auto* prefs = container.read(localePreferencesProvider);
    QCoro::waitFor(prefs->changeLocale(locale));
    QCOMPARE(prefs->value(), locale);
    QCOMPARE(container.read(translationsProvider)->translations()[key].text(), expected);
    const PreferencesStorePtr store = loadedSharedPreferences(container);
    QVERIFY(store);
    // Compared as an optional, so a value that was never stored fails as well as a wrong one.
    QCOMPARE(store->getString(LocalePreferences::storedKey()), std::optional<QString>(storedName(locale)));
  }
  {
    ProviderContainer nextRun;
    useStore(nextRun);
    QCoro::waitFor(awaitSharedPreferences(nextRun));
    QCOMPARE(nextRun.read(localePreferencesProvider)->value(), locale);
  }

  LocaleSettings& settings = LocaleSettings::instance();
  // The settings are shared by the whole process, so the language found here is put back at the
  // end for the tests that follow.
  const AppLocale before = settings.currentLocale();
  // Starting from English makes the later call a real switch for the other languages, even if the
  // tested one was already current.
  settings.setLocale(AppLocale::en);
  TranslationProvider provider;
  QCOMPARE(provider.lookup()->text(key), tree(AppLocale::en)[key].text());
  settings.setLocale(locale);
  // The same provider object has to follow the switch. Its lookup is fetched again, not kept from
  // before.
  QCOMPARE(provider.lookup()->text(key), expected);
  QCOMPARE(provider.property("locale").toString(), storedName(locale));
  settings.setLocale(before);
}

}  // namespace langcheck
