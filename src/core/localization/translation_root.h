#pragma once

#include "core/localization/text_entry.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>

namespace qel {

class Translations;

// What a language root may be built with: texts to override by dotted key
// and plural rules (number to category, "one", "other", ...). Every text of
// the tables is plural-free and final, so a root accepts them and keeps
// none; the result is the same as a root built without them.
struct TranslationBuildOptions {
  QVariantMap overrides;
  std::function<QString(double)> cardinalResolver;
  std::function<QString(double)> ordinalResolver;
};

// The builder a language carries (the root class's `build`).
using TranslationBuilder = std::unique_ptr<Translations> (*)(const TranslationBuildOptions&);

// The lookup record of a root: its one slot holds the language's table.
struct TextLookupRecord {
  const LanguageTable* table = nullptr;
};

// What every language root has beside its typed sections: its language, its
// own lookup record and the English base record, and the lookup by dotted
// key (own table first, then English, else nothing).
class TranslationRoot {
 public:
  virtual ~TranslationRoot();
  TranslationRoot(const TranslationRoot&) = delete;
  TranslationRoot& operator=(const TranslationRoot&) = delete;

  AppLocale locale() const { return m_locale; }

  // The entry of a dotted key; a key that names a section or a whole list,
  // or that is not in the key set, gives nothing.
  TextEntry operator[](QStringView key) const;
  TextEntry operator[](const QString& key) const { return (*this)[QStringView(key)]; }
  TextEntry operator[](const char16_t* key) const { return (*this)[QStringView(key)]; }

  const TextLookupRecord& ownRecord() const { return m_own; }
  const TextLookupRecord& baseRecord() const { return m_base; }

  // Used by the typed sections.
  QString textAt(int index) const;
  QString formatAt(int index, std::initializer_list<QString> args) const;
  QStringList listAt(int firstIndex, int count) const;

 protected:
  // `own` may be null: a language without its table answers from English.
  TranslationRoot(AppLocale locale, const LanguageTable* own);

 private:
  AppLocale m_locale;
  TextLookupRecord m_own;
  TextLookupRecord m_base;
};

}  // namespace qel
