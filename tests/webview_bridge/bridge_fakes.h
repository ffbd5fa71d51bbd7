/*
 * Lets a test run bridge code without the shell and read back what happened as plain strings,
 * lists and JSON. A test sets the answers first, such as shown, poppable or the opener's answer,
 * makes the call, and then compares the records, which keep the order of the calls. Nothing here
 * clears a record, so a test that reuses an object has to do it. Scripts caught by FakeWebView can
 * be turned back into messages with deliveredMessage.
 */
#pragma once
// Stand-ins of the bridge tests for what the shell provides (the page, the
// router, toasts, the system opener), each recording what it was asked, and
// two test methods: one echoing its call, one answering when a gate opens.

#include "core/links/link_host.h"
#include "core/network/toast_sink.h"
#include "core/webview_bridge/bridge_handler.h"
#include "core/webview_bridge/bridge_messages.h"
#include "core/webview_bridge/web_view_controller.h"

#include <QCoro/QCoroSignal>
#include <QStringList>

namespace qel::test {

using Json = api::Json;

class RecordingNavigator : public BridgeNavigator {
public:
    void push(const QString& location) override { calls << QStringLiteral("push ") + location; }
    void replace(const QString& location) override { calls << QStringLiteral("replace ") + location; }
    bool canPop() const override { return poppable; }
    void pop() override { calls << QStringLiteral("pop"); }
    void go(const QString& location) override { calls << QStringLiteral("go ") + location; }
    // A plain prefix test: "/activity?id=1" counts, and so would "/activityX".
    bool opensActivity(const QString& location) const override { return location.startsWith(u"/activity"); }
    int activityPages() const override { return 1; }
    bool poppable = true;
    QStringList calls;
};

class FakeHost : public BridgeHost {
    Q_OBJECT
public:
    bool isShown() const override { return shown; }
    bool isDarkTheme() const override { return dark; }
    // The method is const but its caller needs a navigator it can change, hence the cast. The
    // pointer leads into this host and is valid as long as the host is.
    BridgeNavigator* navigator() const override { return const_cast<RecordingNavigator*>(&nav); }
    bool shown = true;
    bool dark = false;
    RecordingNavigator nav;
};

class RecordingToasts : public ToastSink {
public:
    void info(const QString& m, int d) override { calls << QStringLiteral("info %1 %2").arg(m).arg(d); }
    void success(const QString& m, int d) override { calls << QStringLiteral("success %1 %2").arg(m).arg(d); }
    void warning(const QString& m, int d) override { calls << QStringLiteral("warning %1 %2").arg(m).arg(d); }
    void error(const QString& m, int d) override { calls << QStringLiteral("error %1 %2").arg(m).arg(d); }
    void loading(const QString& m) override { calls << QStringLiteral("loading ") + m; }
    void hide() override { calls << QStringLiteral("hide"); }
    QStringList calls;
};

class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url.toString();
        co_return answer;
    }
    QStringList opened;
    bool answer = true;
};

// A web view that records what the bridge asks of it.
class FakeWebView : public WebViewController {
    Q_OBJECT
public:
    bool addUserScript(const WebUserScript& script) override
    {
        userScripts << script;
        return true;
    }
    bool publishObject(const QString& name, QObject* object) override
    {
        // Just the pointer is kept; the object still belongs to the caller.
        published << qMakePair(name, object);
        return true;
    }
    bool runJavaScript(const QString& script) override
    {
        scripts << script;
        return true;
    }
    QUrl url() const override { return address; }

    QList<WebUserScript> userScripts;
    QList<QPair<QString, QObject*>> published;
    QStringList scripts;
    QUrl address;
};

// Compared as JSON text: key order counts, as it does on the wire.
inline QString jsonText(const Json& value)
{
    return QString::fromStdString(value.dump());
}
#define QCOMPARE_JSON(actual, expected) QCOMPARE(::qel::test::jsonText(actual), ::qel::test::jsonText(expected))

// The message a delivery script hands to window.JSBridge._onNative.
inline Json deliveredMessage(const QString& script)
{
    const QString prefix = QStringLiteral("window.JSBridge && window.JSBridge._onNative(");
    if (!script.startsWith(prefix) || !script.endsWith(u')'))
        return Json();
    // The argument is a JavaScript string that itself holds JSON, so it is parsed twice:
    // "{\"n\":1}" first becomes the text {"n":1}, then the object. A script of another form has
    // already given null above.
    const Json literal = Json::parse(script.mid(prefix.size(), script.size() - prefix.size() - 1).toStdString());
    return Json::parse(literal.get<std::string>());
}

// "test.echo": {callId, params} of its call.
class EchoHandler : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("test.echo"); }
    QCoro::Task<Json> handle(BridgeContext context) override
    {
        ++calls;
        co_return Json{{"callId", context.request.callId.toStdString()}, {"params", context.request.params}};
    }
    int calls = 0;
};

class Gate : public QObject {
    Q_OBJECT
public:
    void open()
    {
        // Set before the signal, so that a call coming after it sees the open gate and does not
        // wait for a signal already gone.
        opened = true;
        emit openedNow();
    }
    bool opened = false;
signals:
    void openedNow();
};

// "test.slow": answers "slow" once the gate opens.
class GatedHandler : public BridgeHandler {
public:
    explicit GatedHandler(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    // Later calls wait for this gate.
    void setGate(std::shared_ptr<Gate> gate) { m_gate = std::move(gate); }
    QString method() const override { return QStringLiteral("test.slow"); }
    QCoro::Task<Json> handle(BridgeContext context) override
    {
        // Noted before the wait, so a test can see that a call has arrived while it is still
        // unanswered.
        callIds << context.request.callId;
        // The copy keeps this call's gate alive during the wait and ties the call to it, even if
        // setGate puts another one in m_gate meanwhile.
        std::shared_ptr<Gate> gate = m_gate;
        // An open gate will not signal again unless open is called again, so waiting on it could
        // hang the call.
        if (!gate->opened)
            co_await qCoro(gate.get(), &Gate::openedNow);
        co_return Json("slow");
    }
    QStringList callIds;

private:
    std::shared_ptr<Gate> m_gate;
};

}  // namespace qel::test
