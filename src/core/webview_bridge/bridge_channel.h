#pragma once
// The client end of the web bridge on one web view: the page's posted texts
// become requests, and responses and events are run back into the page.
// attach() installs the channel object (main frame only) and the page
// runtime (every frame: a subframe's calls find no channel and fail at once
// with 500).

#include "core/webview_bridge/bridge_messages.h"
#include "core/webview_bridge/page_console.h"
#include "core/webview_bridge/web_view_controller.h"
#include "foundation/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace qel {

// The web channel object of the bridge world's end (bridge_channel.js); it
// carries nothing but the posted texts and, with each, the time of the
// user's input that activated the page (ms since the epoch, 0 for none).
class BridgeEndpoint : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void postMessage(const QString& text, double gestureAt) { emit posted(text, gestureAt); }
    void postMessage(const QString& text) { postMessage(text, 0); }

signals:
    void posted(const QString& text, double gestureAt);
};

class BridgeChannel : public QObject {
    Q_OBJECT
public:
    using RequestCallback = std::function<void(BridgeRequest)>;

    static QString channelName() { return QStringLiteral("QuintrelBridge"); }
    // The longest text a page may post, in UTF-16 units; a request is far
    // shorter. The page runtime answers a longer call 1001 itself, the bridge
    // world drops a longer text, and so does receive().
    static constexpr qsizetype kMaxMessageLength = 256 * 1024;

    // `ref` is the page's state container (used to mask the stored token in
    // diagnostic notes).
    BridgeChannel(WebViewController* controller, QPointer<ProviderContainer> ref, RequestCallback onRequest,
                  QObject* parent = nullptr);

    // The first call installs the channel and the runtime; later calls do
    // nothing.
    void attach();
    bool isAttached() const { return m_attached; }

    // Runs the page runtime in the current document of the main frame (it
    // guards itself against a second installation). A failure is noted.
    void injectRuntime();
    void sendResponse(const BridgeResponse& response);
    void sendEvent(const BridgeEvent& event);

    // One posted text: a well-formed request goes to onRequest, anything
    // else is noted and gets no answer.
    void receive(const QString& text, double gestureAt = 0);

    // The page runtime; the main frame's channel script for the bridge world
    // (the web channel's client library and the checks); the main frame's
    // window.QuintrelBridge for the page.
    static QString runtimeScript();
    static QString channelScript();
    static QString postScript();

    WebViewController* controller() const { return m_controller; }

private:
    void run(const api::Json& message);

    QPointer<WebViewController> m_controller;
    QPointer<ProviderContainer> m_ref;
    RequestCallback m_onRequest;
    BridgeEndpoint m_endpoint;
    PageConsole m_console;
    bool m_attached = false;
};

}  // namespace qel
