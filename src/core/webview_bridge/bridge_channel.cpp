/*
 * Carries messages between a web page and the client. attach() publishes m_endpoint and installs
 * the scripts; a text the page posts then arrives as BridgeEndpoint::posted and goes through
 * receive(), which checks and parses it before calling m_onRequest. Responses and events take the
 * other way, through run(), as a script executed in the page. The controller may go away at any
 * time, so each use tests the pointer first and a failure ends as a diagnostic note.
 */
#include "core/webview_bridge/bridge_channel.h"

#include "core/webview_bridge/diagnostic_log.h"

#include <QFile>

namespace qel {

namespace {

const QString kSource = QStringLiteral("JSBridge");

QString resourceText(const QString& path)
{
    QFile file(path);
    // qFatal ends the program, so callers get the text of a file that could be opened.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// Members are initialised in the order of their declaration, so m_ref copies `ref` before
// m_console takes it by move.
BridgeChannel::BridgeChannel(WebViewController* controller, QPointer<ProviderContainer> ref,
                             RequestCallback onRequest, QObject* parent)
    : QObject(parent), m_controller(controller), m_ref(ref), m_onRequest(std::move(onRequest)),
      m_console(std::move(ref), QStringLiteral("JSBridge.console"))
{
    connect(&m_endpoint, &BridgeEndpoint::posted, this, &BridgeChannel::receive);
    if (controller)
        connect(controller, &WebViewController::consoleMessage, this,
                [this](int level, const QString& message, int line, const QString& source) {
                    m_console.note(level, message, line, source);
                });
}

QString BridgeChannel::runtimeScript()
{
    // Read and filled in once per process; the placeholder becomes 262144 (256 * 1024).
    static const QString text = resourceText(QStringLiteral(":/qel/webview_bridge/bridge_runtime.js"))
                                    .replace(QStringLiteral("__QEL_MESSAGE_LIMIT__"),
                                             QString::number(kMaxMessageLength));
    return text;
}

QString BridgeChannel::channelScript()
{
    // The outer function keeps the library's declarations local. The last piece calls what
    // bridge_channel.js evaluates to, so that file has to end as a callable expression. arg()
    // binds to this last literal alone and leaves any "%1" in the two files untouched.
    static const QString text = QStringLiteral("(function () {\n") +
                                resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QStringLiteral("\n") +
                                resourceText(QStringLiteral(":/qel/webview_bridge/bridge_channel.js")) +
                                QStringLiteral("(QWebChannel, %1);\n})();\n").arg(kMaxMessageLength);
    return text;
}

QString BridgeChannel::postScript()
{
    static const QString text = resourceText(QStringLiteral(":/qel/webview_bridge/bridge_post.js"));
    return text;
}

void BridgeChannel::attach()
{
    if (m_attached)
        return;
    // Set before anything can fail: isAttached() tells that attach() was called, not that it
    // succeeded, and a failed attempt is not repeated.
    m_attached = true;
    if (!m_controller) {
        DiagnosticLog::write(m_ref, kSource, QStringLiteral("attach bridge failed: the web view is gone"));
        return;
    }
    const WebUserScript channel{QStringLiteral("qel-bridge-channel"), channelScript(), false, true};
    const WebUserScript post{QStringLiteral("qel-bridge-post"), postScript(), false};
    const WebUserScript runtime{QStringLiteral("qel-bridge-runtime"), runtimeScript(), true};

    // The first step that fails skips the rest. The controller gets a pointer to a member, so the
    // endpoint lives no longer than this channel.
    const bool ok = m_controller->publishObject(channelName(), &m_endpoint) &&
                    m_controller->addUserScript(channel) && m_controller->addUserScript(post) &&
                    m_controller->addUserScript(runtime);
    if (!ok)
        DiagnosticLog::write(m_ref, kSource, QStringLiteral("attach bridge failed"));
}

void BridgeChannel::injectRuntime()
{
    if (!m_controller || !m_controller->runJavaScript(runtimeScript()))
        DiagnosticLog::write(m_ref, kSource, QStringLiteral("inject bridge runtime failed"),
                             QStringLiteral("the web view is gone"), captureStackTrace(1));
}

void BridgeChannel::sendResponse(const BridgeResponse& response)
{
    run(response.toJson());
}

void BridgeChannel::sendEvent(const BridgeEvent& event)
{
    run(event.toJson());
}

void BridgeChannel::run(const api::Json& message)
{
    if (!m_controller || !m_controller->runJavaScript(nativeDeliveryScript(message)))
        DiagnosticLog::write(m_ref, kSource, QStringLiteral("runJavaScript _onNative failed"),
                             QStringLiteral("the web view is gone"), captureStackTrace(1));
}

void BridgeChannel::receive(const QString& text, double gestureAt)
{
    // Checked before parsing, so an oversized text costs no JSON work: 262144 units pass, 262145
    // are dropped, and the note holds just the length.
    if (text.size() > kMaxMessageLength) {
        DiagnosticLog::write(m_ref, kSource,
                             QStringLiteral("oversized bridge payload dropped: %1 characters").arg(text.size()));
        return;
    }
    std::optional<BridgeRequest> request = BridgeRequest::tryParse(text);
    if (!request) {
        DiagnosticLog::write(m_ref, kSource, QStringLiteral("invalid bridge payload: ") + text);
        return;
    }
    // The time comes from the endpoint's separate argument and overwrites whatever parsing left in
    // the field.
    request->gestureAt = gestureAt;
    // With an empty callback the request ends here, without a note or an answer.
    if (m_onRequest)
        m_onRequest(std::move(*request));
}

}  // namespace qel

#include "moc_bridge_channel.cpp"
