#pragma once
// The start arguments that ask for only the title bar of a web-page window.

#include <QStringList>
#include <optional>

namespace qel {

struct TitleBarStart {
    qint64 windowId = 0;
    int height = 0;
    bool operator==(const TitleBarStart&) const = default;
};

// "web_view_title_bar" <window id> [<height>]: the window id must read as
// an integer; a missing or unreadable height is 0. Anything else: a normal start.
std::optional<TitleBarStart> parseTitleBarStart(const QStringList& args);

}  // namespace qel
