#pragma once
// A real QML WebEngineView in its own window, with a bridge session over it,
// showing pages of a small loopback HTTP server. Tests run script in the page
// and wait for what it shows (never for a fixed time).

#include "bridge_fakes.h"

#include "core/webview_bridge/bridge_session.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <map>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>

namespace qel::test {

// Serves fixed pages by path on 127.0.0.1 (also reachable as "localhost",
// which a browser counts as another origin).
class PageServer : public QTcpServer {
    Q_OBJECT
public:
    PageServer()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            qFatal("the page server did not start");
        connect(this, &QTcpServer::newConnection, this, &PageServer::accept);
    }
    void page(const QString& path, const QByteArray& html) { m_pages[path] = html; }
    // How many requests for the path arrived.
    int requests(const QString& path) const { return m_requests.value(path); }
    QUrl url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(serverPort()).arg(path));
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray& buffer = m_buffers[socket];
                buffer += socket->readAll();
                if (!buffer.contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
                m_buffers.erase(socket);
                const QString path = line.size() > 1 ? QString::fromUtf8(line[1]).section(u'?', 0, 0) : QString();
                ++m_requests[path];
                const auto it = m_pages.find(path);
                const QByteArray body = it == m_pages.end() ? QByteArray("not found") : it->second;
                socket->write((it == m_pages.end() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                                   : QByteArray("HTTP/1.1 200 OK\r\n")) +
                              "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                              "Connection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }
    std::map<QString, QByteArray> m_pages;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    QHash<QString, int> m_requests;
};

// The script every test page carries: R[key] receives the outcome of a
// tracked call, so tests can wait for it.
inline QByteArray testPage(const QByteArray& body = {})
{
    return "<!doctype html><html><head><meta charset='utf-8'><script>\n"
           "window.R = {};\n"
           "window.track = function (key, promise) {\n"
           "  promise.then(function (v) { R[key] = { ok: true, value: v === undefined ? '<undefined>' : v }; },\n"
           "               function (e) { R[key] = { ok: false, error: e, keys: Object.keys(e).sort() }; });\n"
           "};\n"
           "</script></head><body>" +
           body + "</body></html>";
}

// Carries the QML window's answers to a C++ slot.
class EvaluationRelay : public QObject {
    Q_OBJECT
public slots:
    void relay(int id, const QString& text) { emit evaluated(id, text); }
signals:
    void evaluated(int id, const QString& text);
};

class WebViewHarness {
public:
    explicit WebViewHarness(ProviderContainer* container, BridgeHost* host, const BridgeHandlerList& handlers,
                            BridgeTrust trust = BridgeTrust::trusted)
    {
        QQmlComponent component(&m_engine);
        component.setData(R"(
import QtQuick
import QtWebEngine
Window {
    width: 480; height: 360; visible: true
    property alias view: webView
    signal evaluated(int id, string json)
    function evaluate(id, script) {
        webView.runJavaScript(script, function (result) {
            evaluated(id, result === undefined || result === null ? "" : String(result));
        });
    }
    WebEngineView { id: webView; anchors.fill: parent }
}
)",
                          QUrl());
        m_window.reset(component.create());
        if (!m_window)
            qFatal("web view window: %s", qPrintable(component.errorString()));
        m_view = m_window->property("view").value<QObject*>();
        controller = std::make_unique<QuickWebViewController>(m_view);
        session = std::make_unique<BridgeSession>(controller.get(), container, host, handlers, trust);
        session->attach();
    }
    ~WebViewHarness()
    {
        session.reset();
        controller.reset();
        m_window.reset();
    }

    // Loads the address and waits until the page's own script and the bridge
    // runtime are there.
    bool load(const QUrl& url)
    {
        // The document being replaced is marked, so that it is not taken for
        // the new one.
        if (!m_view->property("url").toUrl().isEmpty())
            evaluate(QStringLiteral("window.__replaced = true"));
        m_view->setProperty("url", url);
        return waitUntil(
            [&] {
                return evaluate(QStringLiteral("!window.__replaced && document.readyState === 'complete' && "
                                               "!!window.R && !!window.JSBridge")) == QStringLiteral("true");
            },
            60000);
    }

    // Runs the event loop until the condition holds. (QTest::qWaitFor's
    // short sleeps between event rounds slow the browser's messages down to
    // about two a second.)
    static bool waitUntil(const std::function<bool()>& condition, int ms = 30000)
    {
        if (condition())
            return true;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (condition())
                loop.quit();
        });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start(5);
        limit.start(ms);
        loop.exec();
        return condition();
    }

    // The text of String(script's value); "" for undefined or null.
    QString evaluate(const QString& script, int ms = 30000)
    {
        const int id = ++m_lastId;
        QString result;
        bool done = false;
        QEventLoop loop;
        const auto connection = QObject::connect(m_window.get(), SIGNAL(evaluated(int, QString)), &m_relay,
                                                 SLOT(relay(int, QString)));
        const auto relayed = QObject::connect(&m_relay, &EvaluationRelay::evaluated, &loop,
                                              [&](int answered, const QString& text) {
                                                  if (answered != id)
                                                      return;
                                                  result = text;
                                                  done = true;
                                                  loop.quit();
                                              });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(ms);
        QMetaObject::invokeMethod(m_window.get(), "evaluate", Q_ARG(QVariant, id), Q_ARG(QVariant, script));
        if (!done)
            loop.exec();
        QObject::disconnect(connection);
        QObject::disconnect(relayed);
        if (!done)
            qFatal("the page did not run a script");
        return result;
    }
    // JSON.stringify of the expression; null for undefined.
    Json json(const QString& expression)
    {
        const QString text = evaluate(QStringLiteral("JSON.stringify(") + expression + u')');
        return text.isEmpty() ? Json() : Json::parse(text.toStdString());
    }
    // Waits until the expression is not undefined, and answers it.
    Json waitFor(const QString& expression, int ms = 30000)
    {
        Json value;
        if (!waitUntil([&] { return !(value = json(expression)).is_null(); }, ms))
            qWarning("still undefined: %s", qPrintable(expression));
        return value;
    }
    // Starts a call in the page; its outcome lands in R[key].
    void call(const QString& key, const QString& method, const QString& paramsJs = QStringLiteral("undefined"))
    {
        evaluate(QStringLiteral("track(%1, JSBridge.call(%2, %3)); true")
                     .arg(quoted(key), quoted(method), paramsJs));
    }
    // The tracked outcome of R[key]: {ok, value} or {ok, error, keys}.
    Json outcome(const QString& key) { return waitFor(QStringLiteral("R[%1]").arg(quoted(key))); }
    Json callAndWait(const QString& method, const QString& paramsJs = QStringLiteral("undefined"))
    {
        const QString key = QStringLiteral("k%1").arg(++m_lastKey);
        call(key, method, paramsJs);
        return outcome(key);
    }

    static QString quoted(const QString& text) { return QString::fromStdString(Json(text.toStdString()).dump()); }

    QObject* view() const { return m_view; }
    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(m_window.get()); }

    std::unique_ptr<QuickWebViewController> controller;
    std::unique_ptr<BridgeSession> session;

private:
    EvaluationRelay m_relay;
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_window;
    QObject* m_view = nullptr;
    int m_lastId = 0;
    int m_lastKey = 0;
};

// A resolved call's value, or the code and message of a rejected one.
inline Json resolved(const Json& outcome)
{
    return outcome.value("ok", false) ? outcome["value"] : Json("<rejected>");
}
inline Json rejection(const Json& outcome)
{
    if (outcome.value("ok", true))
        return Json("<resolved>");
    const Json& e = outcome["error"];
    return Json{{"code", e.value("code", Json())}, {"msg", e.value("msg", Json())}};
}

}  // namespace qel::test
