#pragma once
// The clipboard: "clipboard.copy" and "share.invoke" (the desktop has no
// share sheet; sharing copies the text and opens nothing).

#include "core/webview_bridge/bridge_handler.h"

namespace qel {

class CopyToClipboardHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("clipboard.copy"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// {copied: true}; an optional "subject" is accepted and has no effect.
class ShareInvokeHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("share.invoke"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

}  // namespace qel
