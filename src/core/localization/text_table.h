#pragma once

#include "core/localization/app_locale.h"

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>

// Layout of the text tables that the build-time generator writes out from the
// per-language JSON tables (i18n/<language>.json). Everything is constant
// data: a lookup builds nothing at run time.
namespace qel {

enum class ParamKind : quint8 { Text, Integer };

struct TextParam {
  const char* name;
  ParamKind kind;
};

// One dotted key of the key set; its parameters, sorted by name, are
// params[firstParam .. firstParam + paramCount).
struct TextKeyInfo {
  const char* key;
  quint16 firstParam;
  quint8 paramCount;
};

// A piece of a text: either literal UTF-16 text (param < 0) or the value of
// the key's parameter number `param` (in name order).
struct TextSegment {
  const char16_t* text;
  qsizetype length;
  qint16 param;
};

// A language's value of one key. A plain text is one literal segment; an
// entry the language does not define has no segments.
struct TextValue {
  const TextSegment* segments;
  quint16 count;

  constexpr bool defined() const { return segments != nullptr; }
};

// A language's table: one value per key, in key order.
struct LanguageTable {
  AppLocale locale;
  const TextValue* values;
};

struct TextSectionInfo {
  const char* path;
};

// Everything the generator produced. `tables[l]` is null for a language that
// has no table yet; such a language answers from English.
struct TextCatalog {
  const TextKeyInfo* keys;
  int keyCount;
  const TextParam* params;
  const quint16* sortedKeys;  // key indices sorted by key text
  const TextSectionInfo* sections;
  int sectionCount;
  std::array<const LanguageTable*, kAppLocaleCount> tables;
};

// Provided by the generated source.
const TextCatalog& textCatalog();

// Index of a dotted key (exact, case-sensitive), or -1.
int findTextKey(QStringView key);

// The value for key `index` in `own`, falling back to English when `own` is
// null or does not define it.
const TextValue& resolveTextValue(const LanguageTable* own, int index);

// Joins the value's pieces with the given parameter values (in name order).
QString joinTextValue(const TextValue& value, const QString* args, qsizetype argCount);

}  // namespace qel
