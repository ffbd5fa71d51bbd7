/*
 * Turns the JSON tables into a Catalog and stops with an exception at the first fault. The English
 * table is walked first and builds the section tree, giving every text and list item an index
 * shared by the keys, the placeholders and the values. Each other table is then walked against
 * that tree, and its texts are stored at the same indices once they agree with English. Both walks
 * split texts with parseText, so the syntax rules are the same for all languages.
 */
#include "text_tables.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace i18n_gen {

namespace {

using json = nlohmann::ordered_json;

// Never returns, so callers can use a value right after checking it, as with the pointer from
// findMember. An empty key is left out of the message.
[[noreturn]] void fail(const std::string& file, const std::string& key, const std::string& why) {
  throw std::runtime_error(file + ": " + (key.empty() ? std::string() : key + ": ") + why);
}

// Excluding dots keeps dotted paths unambiguous, and requiring a leading letter keeps names apart
// from list indices.
bool isIdentifier(const std::string& s) {
  static const std::regex re("^[a-z][A-Za-z0-9]*$");
  return std::regex_match(s, re);
}

// Reads a JSON file and refuses duplicate names inside one object, which the
// JSON reader would otherwise merge silently.
json readJson(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file, {}, "cannot be read");
  std::stringstream buf;
  buf << in.rdbuf();
  // One set per open object, innermost last, so the same name may occur in different objects but
  // not twice in one.
  std::vector<std::set<std::string>> seen;
  std::string duplicate;
  auto cb = [&](int, json::parse_event_t ev, json& parsed) {
    if (ev == json::parse_event_t::object_start) seen.emplace_back();
    if (ev == json::parse_event_t::object_end && !seen.empty()) seen.pop_back();
    if (ev == json::parse_event_t::key && !seen.empty()) {
      const std::string k = parsed.get<std::string>();
      // Keeps only the first duplicate; it is reported after parsing, so a syntax error takes
      // precedence.
      if (!seen.back().insert(k).second && duplicate.empty()) duplicate = k;
    }
    return true;
  };
  json doc;
  try {
    doc = json::parse(buf.str(), cb);
  } catch (const json::exception& e) {
    fail(file, {}, std::string("is not valid JSON: ") + e.what());
  }
  if (!duplicate.empty()) fail(file, duplicate, "name given twice in one object");
  if (!doc.is_object()) fail(file, {}, "must hold an object of sections");
  return doc;
}

// Result of splitting one text, before its parameters are matched to the name order used by Key.
struct Parsed {
  std::vector<Piece> pieces;           // param holds the position in `order`
  std::vector<Param> order;            // parameters in order of use
  std::set<std::string> placeholders;  // literal "{name}" tokens
};

// Scans from left to right, collecting literal text until a parameter interrupts it. "Hi ${name},
// ${n:int} new" becomes "Hi ", parameter 0, ", ", parameter 1, " new", with `order` holding name
// and n.
Parsed parseText(const std::string& file, const std::string& key, const std::string& text) {
  Parsed out;
  std::string literal;
  // Skips empty literals, so adjacent parameters have no empty piece between them.
  auto flush = [&] {
    if (!literal.empty()) out.pieces.push_back(Piece{literal, -1});
    literal.clear();
  };
  for (size_t i = 0; i < text.size();) {
    // Without this branch the first "$" would be copied and the following "${" read as the start
    // of a parameter.
    if (text.compare(i, 3, "$${") == 0) {
      literal += "${";
      i += 3;
      continue;
    }
    if (text.compare(i, 2, "${") == 0) {
      const size_t end = text.find('}', i + 2);
      if (end == std::string::npos) fail(file, key, "unclosed \"${\"");
      std::string inner = text.substr(i + 2, end - i - 2);
      Param p;
      const size_t colon = inner.find(':');
      p.name = inner.substr(0, colon);
      if (colon != std::string::npos) {
        const std::string kind = inner.substr(colon + 1);
        if (kind != "int") fail(file, key, "unknown parameter kind \"" + kind + "\"");
        p.isInt = true;
      }
      if (!isIdentifier(p.name)) fail(file, key, "bad parameter name \"" + p.name + "\"");
      // A parameter may occur once per text, so names in `order` are unique; the later sorting and
      // pairwise comparison rely on that.
      for (const Param& q : out.order) {
        if (q.name == p.name) fail(file, key, "parameter \"" + p.name + "\" used twice");
      }
      // The literal collected so far has to be stored before the parameter to keep the pieces in
      // reading order.
      flush();
      out.pieces.push_back(Piece{{}, static_cast<int>(out.order.size())});
      out.order.push_back(p);
      i = end + 1;
      continue;
    }
    // Copying byte by byte keeps multi-byte characters whole, since "$", "{" and "}" never occur
    // inside a UTF-8 sequence.
    literal += text[i];
    ++i;
  }
  flush();
  static const std::regex placeholder("\\{([A-Za-z][A-Za-z0-9]*)\\}");
  std::string plain;
  // A control character marks each parameter so that the literals around it do not join:
  // "{a${p}b}" would otherwise look like the placeholder "{ab}".
  for (const Piece& pc : out.pieces) plain += pc.param < 0 ? pc.literal : std::string("\x01");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), placeholder); it != std::sregex_iterator(); ++it) {
    out.placeholders.insert((*it)[0].str());
  }
  try {
    // The converted text is discarded; the call only checks the encoding here, where the error can
    // still name the file and key.
    toUtf16(text);
  } catch (const std::runtime_error& e) {
    fail(file, key, e.what());
  }
  return out;
}

// Re-points the pieces from order of use to name order.
std::vector<Piece> inNameOrder(const Parsed& p, const std::vector<Param>& sorted) {
  // For "${b} ${a}" the order of use is b, a and the name order a, b, so the parameter indices
  // change from 0, 1 to 1, 0 while the pieces keep their places. A name missing from `sorted`
  // would keep its old index, so callers must pass a list with the same names.
  std::vector<Piece> pieces = p.pieces;
  for (Piece& pc : pieces) {
    if (pc.param < 0) continue;
    const std::string& name = p.order[pc.param].name;
    for (size_t j = 0; j < sorted.size(); ++j) {
      if (sorted[j].name == name) pc.param = static_cast<int>(j);
    }
  }
  return pieces;
}

size_t segmentCount(const std::string& dotted) { return std::count(dotted.begin(), dotted.end(), '.') + 1; }

// List items are checked with their index included: "home.tips.10" has three segments. The length
// limit counts bytes, which equal characters because names are ASCII.
void checkKeyShape(const std::string& file, const std::string& dotted) {
  const size_t n = segmentCount(dotted);
  if (n < 2 || n > 5) fail(file, dotted, "a key has 2 to 5 segments");
  if (dotted.size() > 50) fail(file, dotted, "a key has at most 50 characters");
}

// The four lists are parallel, so each key must append to all of them. English must already be at
// languages[0].
void addKey(Catalog& c, const std::string& dotted, std::vector<Param> params, std::vector<Piece> pieces,
            std::set<std::string> placeholders) {
  c.keys.push_back(Key{dotted, std::move(params)});
  c.languages[0].values.push_back(std::move(pieces));
  c.languages[0].defined.push_back(true);
  c.placeholders.push_back(std::move(placeholders));
}

// Builds the tree depth first in file order, which the ordered JSON type preserves, and so fixes
// the key indices. The root is the section with an empty path, and some rules apply only there.
void loadSection(const std::string& file, const json& obj, Section& section, Catalog& c) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& name = it.key();
    const std::string dotted = section.path.empty() ? name : section.path + "." + name;
    if (!isIdentifier(name)) fail(file, dotted, "names are lowerCamelCase identifiers");
    const json& v = it.value();
    Member m;
    m.name = name;
    if (v.is_object()) {
      if (section.path.empty() && v.empty()) fail(file, dotted, "empty section");
      auto child = std::make_unique<Section>();
      child->path = dotted;
      child->name = name;
      loadSection(file, v, *child, c);
      m.kind = MemberKind::Section;
      // Stays valid after the move below, because moving the unique_ptr does not relocate the
      // section itself.
      m.section = child.get();
      section.children.push_back(std::move(child));
    } else if (section.path.empty()) {
      fail(file, dotted, "the top level holds sections only");
    } else if (v.is_array()) {
      if (v.empty()) fail(file, dotted, "empty list");
      m.kind = MemberKind::List;
      // Taken before the items are added, so item i sits at firstKey + i. With 7 keys present, a
      // list of three occupies 7 to 9.
      m.firstKey = static_cast<int>(c.keys.size());
      m.listCount = static_cast<int>(v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        const std::string itemKey = dotted + "." + std::to_string(i);
        checkKeyShape(file, itemKey);
        if (!v[i].is_string() || v[i].get<std::string>().empty()) fail(file, itemKey, "list items are non-empty texts");
        Parsed p = parseText(file, itemKey, v[i].get<std::string>());
        if (!p.order.empty()) fail(file, itemKey, "list items take no parameters");
        addKey(c, itemKey, {}, p.pieces, p.placeholders);
      }
    } else if (v.is_string()) {
      checkKeyShape(file, dotted);
      const std::string text = v.get<std::string>();
      if (text.empty()) fail(file, dotted, "empty text");
      Parsed p = parseText(file, dotted, text);
      // Sorted as a copy, since inNameOrder needs the order of use as well.
      std::vector<Param> sorted = p.order;
      std::sort(sorted.begin(), sorted.end(), [](const Param& a, const Param& b) { return a.name < b.name; });
      m.kind = sorted.empty() ? MemberKind::Text : MemberKind::Parameterised;
      m.firstKey = static_cast<int>(c.keys.size());
      addKey(c, dotted, sorted, inNameOrder(p, sorted), p.placeholders);
    } else {
      fail(file, dotted, "values are texts, lists of texts or sections");
    }
    section.members.push_back(m);
  }
}

// Returns null for an unknown name. The pointer refers into the vector, so the tree must not grow
// while it is in use; the language walk leaves the tree unchanged.
const Member* findMember(const Section& s, const std::string& name) {
  for (const Member& m : s.members) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// Checks a translation against the English key at keyIndex and writes only after every check has
// passed.
void setValue(const std::string& file, const std::string& dotted, const std::string& text, int keyIndex,
              bool listItem, Catalog& c, LanguageValues& lang) {
  if (text.empty()) fail(file, dotted, "empty text");
  const Key& key = c.keys[keyIndex];
  Parsed p = parseText(file, dotted, text);
  if (listItem && !p.order.empty()) fail(file, dotted, "list items take no parameters");
  std::vector<Param> sorted = p.order;
  std::sort(sorted.begin(), sorted.end(), [](const Param& a, const Param& b) { return a.name < b.name; });
  // Both lists are sorted and free of repeats, so equal sizes and equal names at each position
  // prove the same set of parameters.
  if (sorted.size() != key.params.size()) fail(file, dotted, "parameters differ from English");
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].name != key.params[i].name) fail(file, dotted, "parameters differ from English");
    // Works in one direction: a translation may leave out ":int" and the English kind still holds,
    // but it may not add it.
    if (sorted[i].isInt && !key.params[i].isInt) fail(file, dotted, "parameter kind differs from English");
  }
  // Compared as sets, so order and repetition are free, but a missing, added or renamed token is
  // refused.
  if (p.placeholders != c.placeholders[keyIndex]) fail(file, dotted, "literal placeholders differ from English");
  lang.values[keyIndex] = inNameOrder(p, key.params);
  lang.defined[keyIndex] = true;
}

// Visits only what the translation contains, so keys it leaves out stay undefined with no pieces.
void loadLanguageSection(const std::string& file, const json& obj, const Section& section, Catalog& c,
                         LanguageValues& lang) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string dotted = section.path.empty() ? it.key() : section.path + "." + it.key();
    const Member* m = findMember(section, it.key());
    if (!m) fail(file, dotted, "not in the English table");
    const json& v = it.value();
    switch (m->kind) {
      case MemberKind::Section:
        if (!v.is_object()) fail(file, dotted, "is a section in English");
        loadLanguageSection(file, v, *m->section, c, lang);
        break;
      case MemberKind::List:
        // A list is translated in full or left out, as its items map one to one onto the English
        // indices.
        if (!v.is_array() || static_cast<int>(v.size()) != m->listCount) {
          fail(file, dotted, "is a list of " + std::to_string(m->listCount) + " texts in English");
        }
        for (int i = 0; i < m->listCount; ++i) {
          if (!v[i].is_string()) fail(file, dotted + "." + std::to_string(i), "list items are texts");
          setValue(file, dotted + "." + std::to_string(i), v[i].get<std::string>(), m->firstKey + i, true, c, lang);
        }
        break;
      case MemberKind::Text:
      case MemberKind::Parameterised:
        if (!v.is_string()) fail(file, dotted, "is a text in English");
        setValue(file, dotted, v.get<std::string>(), m->firstKey, false, c, lang);
        break;
    }
  }
}

}  // namespace

// Decodes one code point per round: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
std::u16string toUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test below.
    const unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      throw std::runtime_error("malformed UTF-8");
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) throw std::runtime_error("truncated UTF-8");
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) throw std::runtime_error("malformed UTF-8");
      cp = (cp << 6) | (c & 0x3F);
    }
    // The surrogate range is refused because those values are reserved for UTF-16 pairs.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) throw std::runtime_error("malformed UTF-8");
    if (cp >= 0x10000) {
      // The remaining 20 bits are split in two halves: U+1F600 leaves 0xF600, giving 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return out;
}

// Expects a fresh catalog, since only the languages are cleared while keys, placeholders and
// sections are added to. The English entry must exist before the walk because addKey writes into
// it.
void loadEnglish(const std::string& file, Catalog& c) {
  const json doc = readJson(file);
  c.languages.clear();
  c.languages.push_back(LanguageValues{"en", {}, {}});
  loadSection(file, doc, c.root, c);
}

// Needs English loaded first, as the value lists are sized by its keys. The language joins the
// catalog only after the whole table has passed, so a failure leaves the catalog as it was.
void loadLanguage(const std::string& file, const std::string& language, Catalog& c) {
  const json doc = readJson(file);
  LanguageValues lang{language, std::vector<std::vector<Piece>>(c.keys.size()), std::vector<bool>(c.keys.size())};
  loadLanguageSection(file, doc, c.root, c, lang);
  c.languages.push_back(std::move(lang));
}

}  // namespace i18n_gen
