/*
 * Puts a page's text on the clipboard for both copying and sharing, through one helper that needs
 * the container to find the clipboard.
 */
#include "core/webview_bridge/handlers/share_handlers.h"

#include "core/webview_bridge/clipboard.h"

namespace qel {

namespace {

// Throws when there is no clipboard instead of returning quietly, so {copied: true} is answered
// only after setText was called.
void copy(const BridgeContext& context, const QString& text)
{
    const std::shared_ptr<Clipboard> clipboard =
        context.ref ? context.ref->read(clipboardProvider)->value() : nullptr;
    if (!clipboard)
        throw QelError(QStringLiteral("no clipboard"));
    clipboard->setText(text);
}

}  // namespace

QCoro::Task<api::Json> CopyToClipboardHandler::handle(BridgeContext context)
{
    copy(context, context.requireString("text"));
    co_return api::Json();
}

QCoro::Task<api::Json> ShareInvokeHandler::handle(BridgeContext context)
{
    copy(context, context.requireString("text"));
    co_return api::Json{{"copied", true}};
}

}  // namespace qel
