#pragma once

#include "text_tables.h"

#include <string>

namespace i18n_gen {

// The languages in the order of the client's language list: stored name,
// `AppLocale` enumerator and root class.
struct LanguageInfo {
  const char* stored;
  const char* rootClass;
};
inline constexpr LanguageInfo kLanguages[] = {
    {"en", "Translations"}, {"de", "StringsDe"}, {"es", "StringsEs"}, {"fr", "StringsFr"},
    {"ja", "StringsJa"},    {"ko", "StringsKo"}, {"zh", "StringsZh"}, {"zhTw", "StringsZhTw"},
};

// The typed tree (header), the languages' classes of the tree (a header of
// their own) and the tables with the tree's members (source).
std::string writeHeader(const Catalog& catalog);
std::string writeLanguagesHeader(const Catalog& catalog);
std::string writeSource(const Catalog& catalog);

}  // namespace i18n_gen
