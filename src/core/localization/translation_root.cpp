/*
 * Looks texts up by dotted key or by index. The key path walks the own and base records itself,
 * while textAt, formatAt and listAt hand the own table to resolveTextValue and join what it
 * returns into a string.
 */
#include "core/localization/translation_root.h"

namespace qel {

TranslationRoot::TranslationRoot(AppLocale locale, const LanguageTable* own) : m_locale(locale) {
  const LanguageTable* english = textCatalog().tables[static_cast<int>(AppLocale::en)];
  m_base.table = english;
  m_own.table = own ? own : english;
}

TranslationRoot::~TranslationRoot() = default;

TextEntry TranslationRoot::operator[](QStringView key) const {
  const int index = findTextKey(key);
  if (index < 0) return {};
  for (const TextLookupRecord* record : {&m_own, &m_base}) {
    // One index stands for the same text in both tables, so a value undefined in the own table is
    // tried at the same position in English.
    const TextValue& v = record->table->values[index];
    if (v.defined()) return TextEntry(index, &v);
  }
  return {};
}

QString TranslationRoot::textAt(int index) const {
  return joinTextValue(resolveTextValue(m_own.table, index), nullptr, 0);
}

QString TranslationRoot::formatAt(int index, std::initializer_list<QString> args) const {
  return joinTextValue(resolveTextValue(m_own.table, index), std::data(args),
                       static_cast<qsizetype>(args.size()));
}

QStringList TranslationRoot::listAt(int firstIndex, int count) const {
  QStringList out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.append(textAt(firstIndex + i));
  return out;
}

}  // namespace qel
