#pragma once
// Leaving the page: "nav.closePage", "nav.openNative" (a screen of the
// client) and "nav.openUrl" (a web address in the system's browser).

#include "core/webview_bridge/bridge_handler.h"

namespace qel {

class ClosePageHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("nav.closePage"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// Another activity page goes on top only on a user's input, once per input,
// as a browser opens a window (a page could otherwise open itself without
// end); past kMaxActivityPages in the stack it takes the calling page's
// place. A replace needs no input: the stack does not grow.
class OpenNativeHandler final : public BridgeHandler {
public:
    static constexpr int kMaxActivityPages = 5;

    QString method() const override { return QStringLiteral("nav.openNative"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// Only http and https addresses with a host and without user information
// reach the system's opener; for an untrusted activity only on a user's input.
class OpenUrlHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("nav.openUrl"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

}  // namespace qel
