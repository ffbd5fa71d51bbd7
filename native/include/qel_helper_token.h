#pragma once
// The tunnel helper's token file, as both sides read it: the client keeps a
// file only when the helper will accept it and otherwise writes a fresh
// token, so the two can never disagree about one file.
//
// The file holds one token of exactly 43 characters of unpadded base64url
// (32 random bytes), optionally followed by white space (a line end), and
// nothing longer than kQelHelperTokenFileMax bytes in all.

#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::size_t kQelHelperTokenLength = 43;
inline constexpr std::size_t kQelHelperTokenFileMax = 256;

// The token of the file's content, or nothing when the helper would refuse it.
inline std::optional<std::string_view> qelHelperTokenOfFile(std::string_view content)
{
    if (content.size() > kQelHelperTokenFileMax)
        return std::nullopt;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r' || content.back() == ' ' ||
                                content.back() == '\t'))
        content.remove_suffix(1);
    if (content.size() != kQelHelperTokenLength)
        return std::nullopt;
    for (const char c : content) {
        const bool base64url = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!base64url)
            return std::nullopt;
    }
    return content;
}
