#pragma once

// Reading and checking the per-language text tables (i18n/<language>.json).
//
// A table is a JSON object of sections. Inside a section:
//   - a string is a text; "${name}" inserts the parameter `name` and
//     "${name:int}" declares it a whole number (English declares the kinds;
//     other languages may repeat them). "$${" stands for a literal "${".
//     A text with at least one parameter is a parameterised text; braces
//     without "$" ("{version}") are literal placeholders left to the screen;
//   - an array of strings is a list of texts (keys end in the item index);
//   - an object is a nested section.
// English defines the key set and the shape; the other languages may leave
// keys out (they fall back to English) but may not add any or change a
// key's kind, parameters, list length or literal placeholders.

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace i18n_gen {

struct Param {
  std::string name;
  bool isInt = false;
};

// A piece of a text: literal UTF-8 text, or a parameter (index into the
// key's parameters in name order).
struct Piece {
  std::string literal;
  int param = -1;
};

struct Key {
  std::string dotted;
  std::vector<Param> params;  // sorted by name
};

enum class MemberKind { Text, Parameterised, List, Section };

struct Section;

struct Member {
  MemberKind kind;
  std::string name;
  int firstKey = -1;  // texts and lists
  int listCount = 0;
  Section* section = nullptr;
};

struct Section {
  std::string path;
  std::string name;
  std::vector<Member> members;
  std::vector<std::unique_ptr<Section>> children;
};

// One language's values: pieces per key, empty when the language leaves the
// key out.
struct LanguageValues {
  std::string language;  // stored name, e.g. "de", "zhTw"
  std::vector<std::vector<Piece>> values;
  std::vector<bool> defined;
};

struct Catalog {
  Section root;
  std::vector<Key> keys;
  std::vector<LanguageValues> languages;  // English first
  std::vector<std::set<std::string>> placeholders;  // literal "{name}" tokens per key (English)
};

// Throws std::runtime_error with "file: key: reason" on the first fault.
void loadEnglish(const std::string& file, Catalog& catalog);
void loadLanguage(const std::string& file, const std::string& language, Catalog& catalog);

// UTF-8 to UTF-16 code units; throws on malformed input.
std::u16string toUtf16(const std::string& utf8);

}  // namespace i18n_gen
