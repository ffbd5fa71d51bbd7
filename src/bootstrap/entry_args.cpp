/*
 * Decides whether the process is to be only a title bar: arguments past the third are ignored, and
 * "abc" as height gives 0 but as window id a normal start.
 */
#include "bootstrap/entry_args.h"

namespace qel {

std::optional<TitleBarStart> parseTitleBarStart(const QStringList& args)
{
    if (args.size() < 2 || args[0] != QStringLiteral("web_view_title_bar"))
        return std::nullopt;
    bool ok = false;
    const qint64 id = args[1].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    TitleBarStart start{id, 0};
    if (args.size() >= 3) {
        const int height = args[2].toInt(&ok);
        if (ok)
            start.height = height;
    }
    return start;
}

}  // namespace qel
