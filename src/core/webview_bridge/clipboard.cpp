/*
 * Puts text on the Qt application's clipboard and provides that implementation as the default.
 */
#include "core/webview_bridge/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

void SystemClipboard::setText(const QString& text)
{
    // Qt's clipboard needs a GUI application object; without one the call throws instead of losing
    // the text silently.
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        throw QelError(QStringLiteral("no clipboard in this process"));
    clipboard->setText(text);
}

const Provider<ValueHolder<std::shared_ptr<Clipboard>>> clipboardProvider(
    QStringLiteral("clipboardProvider"),
    [](Ref&) { return new ValueHolder<std::shared_ptr<Clipboard>>(std::make_shared<SystemClipboard>()); });

}  // namespace qel
