#pragma once
// The clipboard: "clipboard.copy" and "share.invoke" (the desktop has no
// share sheet; sharing copies the text and opens nothing). An untrusted
// activity writes nothing there (a pasted command or address would be its).

#include "core/webview_bridge/bridge_handler.h"

namespace qel {

class CopyToClipboardHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("clipboard.copy"); }
    bool requiresTrust() const override { return true; }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// {copied: true}; an optional "subject" is accepted and has no effect.
class ShareInvokeHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("share.invoke"); }
    bool requiresTrust() const override { return true; }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

}  // namespace qel
