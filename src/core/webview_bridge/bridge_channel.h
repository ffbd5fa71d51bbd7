#pragma once
// The client end of the web bridge on one web view: the page's posted texts
// become requests, and responses and events are run back into the page.
// attach() installs the channel object (main frame only) and the page
// runtime (every frame: a subframe's calls find no channel and fail at once
// with 500).

#include "core/webview_bridge/bridge_messages.h"
#include "core/webview_bridge/web_view_controller.h"
#include "foundation/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace qel {

// The object the page reaches as window.QuintrelBridge (through the web
// channel); it carries nothing but the posted texts.
class BridgeEndpoint : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void postMessage(const QString& text) { emit posted(text); }

signals:
    void posted(const QString& text);
};

class BridgeChannel : public QObject {
    Q_OBJECT
public:
    using RequestCallback = std::function<void(BridgeRequest)>;

    static QString channelName() { return QStringLiteral("QuintrelBridge"); }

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
    void receive(const QString& text);

    // The page runtime, and the main frame's channel script (the web
    // channel's client library with window.QuintrelBridge).
    static QString runtimeScript();
    static QString channelScript();

    WebViewController* controller() const { return m_controller; }

private:
    void run(const api::Json& message);

    QPointer<WebViewController> m_controller;
    QPointer<ProviderContainer> m_ref;
    RequestCallback m_onRequest;
    BridgeEndpoint m_endpoint;
    bool m_attached = false;
};

}  // namespace qel
