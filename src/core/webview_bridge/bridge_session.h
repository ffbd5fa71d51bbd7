#pragma once
// One web view's bridge: its channel, its method table and the page that
// shows it. Requests the page's check accepts are dispatched at once (several
// may run; each is answered when its method finishes). When the session goes
// away with its page, running methods are answered to no one, waits end, and
// a loading indicator and the toasts the page left on screen are taken down.

#include "core/webview_bridge/bridge_channel.h"
#include "core/webview_bridge/bridge_dispatcher.h"

#include <QObject>
#include <memory>
#include <set>

namespace qel {

class BridgeSession : public QObject {
    Q_OBJECT
public:
    // Whether a request is served; a request it refuses gets no answer and
    // runs no method (the activity page checks the document that posted it).
    using RequestFilter = std::function<bool(const BridgeRequest&)>;

    BridgeSession(WebViewController* controller, QPointer<ProviderContainer> ref, BridgeHost* host,
                  const BridgeHandlerList& handlers, BridgeTrust trust, QObject* parent = nullptr);
    ~BridgeSession() override;

    void setRequestFilter(RequestFilter filter) { m_filter = std::move(filter); }

    // Installs the channel and the runtime (once).
    void attach() { m_channel.attach(); }
    void injectRuntime() { m_channel.injectRuntime(); }
    void sendEvent(const BridgeEvent& event) { m_channel.sendEvent(event); }

    BridgeChannel& channel() { return m_channel; }
    const BridgeDispatcher& dispatcher() const { return *m_dispatcher; }
    QPointer<ProviderContainer> ref() const { return m_ref; }
    BridgeHost* host() const { return m_host; }

    // Uses up the user's input of a request (its gestureAt): true once per
    // input, as a browser lets one click open one window; false for none.
    bool takeGesture(double gestureAt);

    // "ui.showLoading" and "ui.hideLoading" of this page.
    void setLoadingShown(bool shown) { m_loadingShown = shown; }
    bool loadingShown() const { return m_loadingShown; }
    // A toast this page raised ("ui.showToast"): taken down with the page.
    void noteToast(quint64 id) { m_toasts.insert(id); }

private:
    void onRequest(BridgeRequest request);
    static QCoro::Task<void> serve(QPointer<BridgeSession> self, std::shared_ptr<const BridgeDispatcher> dispatcher,
                                   BridgeDispatcher::ContextFactory factory, BridgeRequest request);

    QPointer<ProviderContainer> m_ref;
    QPointer<BridgeHost> m_host;
    std::shared_ptr<const BridgeDispatcher> m_dispatcher;
    BridgeChannel m_channel;
    RequestFilter m_filter;
    bool m_loadingShown = false;
    std::set<quint64> m_toasts;
    double m_lastGesture = 0;
};

}  // namespace qel
