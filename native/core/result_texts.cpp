#include "result_texts.h"

#include <mutex>
#include <unordered_set>

namespace qelcore {

namespace {
std::mutex g_mutex;
// Deliberately never destroyed: a text may still be read by a caller while the
// process exits.
std::unordered_set<std::string> *g_texts = new std::unordered_set<std::string>();
char g_empty[1] = {0};
} // namespace

char *ResultTexts::success() { return g_empty; }

char *ResultTexts::keep(const std::string &text) {
    if (text.empty())
        return g_empty;
    std::string oneLine = text;
    for (char &c : oneLine)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::lock_guard lock(g_mutex);
    auto it = g_texts->insert(std::move(oneLine)).first;
    // Elements of a node-based set never move; the caller only reads the text.
    return const_cast<char *>(it->c_str());
}

} // namespace qelcore
