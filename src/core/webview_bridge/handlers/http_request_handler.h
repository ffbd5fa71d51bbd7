#pragma once
// "http.request": one request to the service API through the client's own
// service client, so it carries the client's signed headers and bearer token.

#include "core/webview_bridge/bridge_handler.h"

namespace qel {

// Answers the envelope's data; a business error n of the service as 2000 + n,
// any other failure of the service client as 1004, each with its message.
class HttpRequestHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("http.request"); }
    bool requiresTrust() const override { return true; }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

}  // namespace qel
