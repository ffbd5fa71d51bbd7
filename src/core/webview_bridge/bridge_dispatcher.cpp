/*
 * Turns one parsed request into exactly one response. The constructor builds a table from method
 * name to handler; dispatch() looks the method up, refuses unknown or forbidden calls, and passes
 * the rest to run(), which awaits the handler and maps its result or exception to a response code.
 * Checks come before the context is built, so a refused call never reaches its handler.
 */
#include "core/webview_bridge/bridge_dispatcher.h"

#include "core/account/login_state.h"
#include "core/webview_bridge/diagnostic_log.h"

namespace qel {

namespace {

const QString kLoginRequired = QStringLiteral("login required");

// Wraps a finished response in a task, so that dispatch(), itself no coroutine, can return
// refusals and running calls alike.
QCoro::Task<BridgeResponse> answered(BridgeResponse response)
{
    co_return response;
}

}  // namespace

// A vanished container or a throwing read counts as signed out, so methods that need a login are
// then refused with 401.
bool bridgeIsLoggedIn(const QPointer<ProviderContainer>& ref)
{
    if (!ref)
        return false;
    try {
        return ref->read(loginStateProvider)->value();
    } catch (...) {
        return false;
    }
}

BridgeDispatcher::BridgeDispatcher(QPointer<ProviderContainer> ref, const BridgeHandlerList& handlers,
                                   BridgeTrust trust)
    : m_ref(std::move(ref)), m_trust(trust)
{
    for (const auto& h : handlers) {
        // Null entries are skipped, so a null from handler() means only that the name is unknown.
        if (h)
            m_handlers[h->method()] = h;
    }
}

std::shared_ptr<BridgeHandler> BridgeDispatcher::handler(const QString& method) const
{
    const auto it = m_handlers.find(method);
    return it == m_handlers.end() ? nullptr : it->second;
}

QCoro::Task<BridgeResponse> BridgeDispatcher::dispatch(ContextFactory createContext, BridgeRequest request) const
{
    // Everything this call needs is taken now: nothing of `this` is used
    // after the method starts waiting.
    const std::shared_ptr<BridgeHandler> h = handler(request.method);
    if (!h)
        return answered(BridgeResponse::error(request.callId, bridge_code::notImplemented,
                                              QStringLiteral("method ") + request.method +
                                                  QStringLiteral(" not implemented")));
    // Both refusals carry the same code and text: the page cannot tell a missing login from a
    // missing trust.
    if ((h->requiresTrust() && m_trust != BridgeTrust::trusted) || (h->requiresLogin() && !bridgeIsLoggedIn(m_ref)))
        return answered(BridgeResponse::error(request.callId, bridge_code::loginRequired, kLoginRequired));
    BridgeContext context;
    try {
        context = createContext(*h);
    } catch (...) {
        // The method still runs, but with null ref, host and session.
        context = BridgeContext{};
    }
    context.request = std::move(request);
    return run(m_ref, h, std::move(context));
}

QCoro::Task<BridgeResponse> BridgeDispatcher::run(QPointer<ProviderContainer> ref,
                                                  std::shared_ptr<BridgeHandler> handler, BridgeContext context)
{
    // Copied first, because the context is moved into the handler and the answer still needs both.
    const QString callId = context.request.callId;
    const QString method = context.request.method;
    std::optional<BridgeResponse> response;
    std::optional<ErrorInfo> unexpected;
    try {
        api::Json data = co_await handler->handle(std::move(context));
        response = BridgeResponse::ok(callId, std::move(data));
    } catch (const BridgeBadParams& e) {
        response = BridgeResponse::error(callId, bridge_code::badParams, e.message());
    } catch (const BridgeFailure& e) {
        response = BridgeResponse::error(callId, e.code(), e.msg());
    } catch (...) {
        unexpected = currentErrorInfo();
    }
    if (unexpected) {
        DiagnosticLog::write(ref, QStringLiteral("JSBridge"), QStringLiteral("bridge handler error: ") + method,
                             unexpected->error, unexpected->stackTrace);
        response = BridgeResponse::error(callId, bridge_code::unexpected, unexpected->error);
    }
    // Each path above has filled the response, so the optional is never empty here.
    co_return std::move(*response);
}

}  // namespace qel
