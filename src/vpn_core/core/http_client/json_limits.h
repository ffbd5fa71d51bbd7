#pragma once
// Parsing JSON that arrives from outside the process. Copying, printing and
// comparing a JSON value recurse once per level of nesting, so a small text
// such as "[[[[...]]]]" nested a hundred thousand times would overflow the
// stack wherever the value goes next; such texts are refused while parsing.

#include <QByteArray>

#include <expected>
#include <nlohmann/json.hpp>

namespace qel {

// Far beyond anything a service answer or a configuration nests.
inline constexpr int kMaxJsonDepth = 512;

enum class JsonParseError { format, tooDeep };

std::expected<nlohmann::ordered_json, JsonParseError> parseJsonBounded(const char* begin, const char* end,
                                                                      int maxDepth = kMaxJsonDepth);

inline std::expected<nlohmann::ordered_json, JsonParseError> parseJsonBounded(const QByteArray& text,
                                                                             int maxDepth = kMaxJsonDepth)
{
    return parseJsonBounded(text.constData(), text.constData() + text.size(), maxDepth);
}

}  // namespace qel
