#pragma once

#include <string>

namespace qelcore {

// Texts handed back across the C interface. The caller reads them after the call
// returns and never frees them, so each distinct text is kept for the life of the
// process; the set of distinct error texts is small.
class ResultTexts {
public:
    static char *success();
    static char *keep(const std::string &text);
};

} // namespace qelcore
