// Build-time generator of the typed text tree and the flat key lookup.
//
//   qel_i18n_gen <output folder> <table.json>...
//
// Each table is named after its language's stored name (en.json, de.json,
// ..., zhTw.json); en.json is required and defines the key set. Writes
// translations.h, translation_languages.h and translations.cpp into the
// output folder, touching them
// only when their content changes.

#include "cpp_writer.h"
#include "text_tables.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void writeIfChanged(const fs::path& path, const std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream old;
    old << in.rdbuf();
    if (old.str() == content) return;
  }
  in.close();
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error(tmp.string() + ": cannot be written");
  }
  fs::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: qel_i18n_gen <output folder> <table.json>...\n";
    return 2;
  }
  try {
    const fs::path outDir = argv[1];
    std::string english;
    std::vector<std::pair<std::string, std::string>> others;  // language, file
    for (int i = 2; i < argc; ++i) {
      const fs::path file = argv[i];
      const std::string lang = file.stem().string();
      bool known = false;
      for (const auto& l : i18n_gen::kLanguages) known = known || lang == l.stored;
      if (!known || file.extension() != ".json") {
        throw std::runtime_error(file.string() + ": not a table of a display language");
      }
      if (lang == "en") {
        english = file.string();
      } else {
        for (const auto& o : others) {
          if (o.first == lang) throw std::runtime_error(file.string() + ": language given twice");
        }
        others.emplace_back(lang, file.string());
      }
    }
    if (english.empty()) throw std::runtime_error("the English table en.json is required");

    i18n_gen::Catalog catalog;
    i18n_gen::loadEnglish(english, catalog);
    // Keep the languages in list order whatever the order of the arguments.
    for (const auto& l : i18n_gen::kLanguages) {
      for (const auto& [lang, file] : others) {
        if (lang == l.stored) i18n_gen::loadLanguage(file, lang, catalog);
      }
    }
    fs::create_directories(outDir);
    writeIfChanged(outDir / "translations.h", i18n_gen::writeHeader(catalog));
    writeIfChanged(outDir / "translation_languages.h", i18n_gen::writeLanguagesHeader(catalog));
    writeIfChanged(outDir / "translations.cpp", i18n_gen::writeSource(catalog));
  } catch (const std::exception& e) {
    std::cerr << "qel_i18n_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
