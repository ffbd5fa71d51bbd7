#pragma once
// Telling the inputs of "add a profile" apart: a subscription link (a web
// address or an import link of another client or of ours) or configuration
// content, whose Base64 wrapping is undone and whose display name is taken
// from its share links or comment headers. Pure functions.

#include <QString>
#include <optional>

namespace qel {

// A link to download: the address and the name it proposes (empty for none).
struct LinkResult {
    QString name;
    QString url;
    bool operator==(const LinkResult&) const = default;
};

// Configuration content, normalised, with its derived display name.
struct ContentResult {
    QString content;
    QString name;
    bool operator==(const ContentResult&) const = default;
};

class LinkParser {
public:
    // simple(text), else deep(text).
    static std::optional<LinkResult> parse(const QString& text);
    // A web or FTP address: its "name" query parameter and the address
    // written out again.
    static std::optional<LinkResult> simple(const QString& text);
    // The import links "clash://install-config", "clashmeta://install-config",
    // "sing-box://import-remote-profile", "corvane://install-config",
    // "corvane://install-sub" (url and name from the query) and
    // "corvane://import/<address>#<name>".
    static std::optional<LinkResult> deep(const QString& text);
    // The decoded content and the name of its first share link (or of its
    // comment headers, which win), "Unknown" without either. Throws QelError
    // for a malformed escape in a fragment or an unreadable comment header.
    static ContentResult protocol(const QString& content);
};

// The text decoded from Base64 (either alphabet) as UTF-8; the text itself
// when it is not Base64 of valid UTF-8.
QString safeDecodeBase64(const QString& text);

// Strict percent decoding as UTF-8 ("+" stays "+"); throws QelError for a
// malformed escape or malformed UTF-8.
QString decodeUriComponent(const QString& text);

}  // namespace qel
