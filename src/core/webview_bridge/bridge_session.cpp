/*
 * Connects a page's channel to the method table and sends each answer back. The channel calls
 * onRequest(), which applies the filter and starts serve(); that coroutine awaits the dispatcher
 * and replies if the session still exists. The destructor clears the loading indicator and toasts
 * recorded meanwhile.
 */
#include "core/webview_bridge/bridge_session.h"

#include "core/network/http_client_provider.h"

namespace qel {

BridgeSession::BridgeSession(WebViewController* controller, QPointer<ProviderContainer> ref, BridgeHost* host,
                             const BridgeHandlerList& handlers, BridgeTrust trust, QObject* parent)
    : QObject(parent), m_ref(ref), m_host(host),
      m_dispatcher(std::make_shared<const BridgeDispatcher>(ref, handlers, trust)),
      m_channel(controller, ref, [this](BridgeRequest request) { onRequest(std::move(request)); })
{
}

BridgeSession::~BridgeSession()
{
    // Nothing was left on screen, or the container that provides the toast sink is already gone.
    if ((!m_loadingShown && m_toasts.empty()) || !m_ref)
        return;
    try {
        const auto toasts = m_ref->read(toastSinkProvider)->value();
        if (!toasts)
            return;
        // What a page asked for does not outlive it: its toasts would cover
        // the pages after it, its loading indicator would block the app.
        for (const quint64 id : m_toasts)
            toasts->dismiss(id);
        if (m_loadingShown)
            toasts->hide();
    } catch (...) {
    }
}

bool BridgeSession::takeGesture(double gestureAt)
{
    // Input times must rise: after 1000 is used up, 1000 again, an older 900 and 0 all give false.
    if (gestureAt <= m_lastGesture)
        return false;
    m_lastGesture = gestureAt;
    return true;
}

void BridgeSession::onRequest(BridgeRequest request)
{
    // Without a filter every request is served.
    if (m_filter && !m_filter(request))
        return;
    QPointer<BridgeSession> self(this);
    BridgeDispatcher::ContextFactory factory = [self](const BridgeHandler&) {
        BridgeContext context;
        if (self) {
            context.ref = self->m_ref;
            context.host = self->m_host;
            context.session = self;
        }
        return context;
    };
    // The returned task is dropped, not awaited; QCoro lets the coroutine run on, so requests can
    // overlap.
    serve(self, m_dispatcher, std::move(factory), std::move(request));
}

// Static, with everything passed by value: the shared dispatcher outlives the wait even if the
// session does not, so self must be checked again afterwards.
QCoro::Task<void> BridgeSession::serve(QPointer<BridgeSession> self, std::shared_ptr<const BridgeDispatcher> dispatcher,
                                       BridgeDispatcher::ContextFactory factory, BridgeRequest request)
{
    BridgeResponse response = co_await dispatcher->dispatch(std::move(factory), std::move(request));
    // The page is gone: there is no one to answer.
    if (!self)
        co_return;
    self->m_channel.sendResponse(response);
}

}  // namespace qel

#include "moc_bridge_session.cpp"
