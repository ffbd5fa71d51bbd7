#pragma once
// The method table of one web view and the rules around every call: unknown
// methods, methods only for a signed-in user or a trusted activity, and the
// one response each request gets whatever the method does.

#include "core/webview_bridge/bridge_handler.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qel {

// An activity the client opened from its own screens is trusted. One rebuilt
// from an address alone (a route a page pushed, a restored location) is not:
// it may be any page, so it gets none of the user's data.
enum class BridgeTrust { trusted, untrusted };

using BridgeHandlerList = std::vector<std::shared_ptr<BridgeHandler>>;

class BridgeDispatcher {
public:
    using ContextFactory = std::function<BridgeContext(const BridgeHandler& handler)>;

    // A later handler of the same name replaces an earlier one.
    BridgeDispatcher(QPointer<ProviderContainer> ref, const BridgeHandlerList& handlers,
                     BridgeTrust trust = BridgeTrust::trusted);

    // Exactly one response per request; never throws. The dispatcher may be
    // destroyed while a call runs.
    QCoro::Task<BridgeResponse> dispatch(ContextFactory createContext, BridgeRequest request) const;

    BridgeTrust trust() const { return m_trust; }
    std::shared_ptr<BridgeHandler> handler(const QString& method) const;

private:
    static QCoro::Task<BridgeResponse> run(QPointer<ProviderContainer> ref, std::shared_ptr<BridgeHandler> handler,
                                           BridgeContext context);

    QPointer<ProviderContainer> m_ref;
    std::map<QString, std::shared_ptr<BridgeHandler>> m_handlers;
    BridgeTrust m_trust;
};

// The logged-in flag; false when it cannot be read (the store is not loaded).
bool bridgeIsLoggedIn(const QPointer<ProviderContainer>& ref);

}  // namespace qel
