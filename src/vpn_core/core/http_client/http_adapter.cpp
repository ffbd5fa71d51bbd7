/*
 * Sends requests through a network manager with a fixed proxy setting and can abort those still
 * running. A proxy belongs to a whole manager, so falling back to a direct connection takes a
 * second one, which the caller of send selects with viaFallback. Replies are tracked by weak
 * pointers and may be deleted elsewhere.
 */
#include "vpn_core/core/http_client/http_adapter.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace qel {

namespace {
QNetworkAccessManager* makeManager(const QNetworkProxy& proxy)
{
    auto* m = new QNetworkAccessManager();
    m->setProxy(proxy);
    // The engine owns time-outs and redirects per request.
    m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return m;
}
}  // namespace

std::shared_ptr<HttpAdapter> HttpAdapter::direct()
{
    std::shared_ptr<HttpAdapter> a(new HttpAdapter());
    // NoProxy is set explicitly, since a manager otherwise uses the application's default proxy.
    a->m_manager = makeManager(QNetworkProxy(QNetworkProxy::NoProxy));
    return a;
}

std::shared_ptr<HttpAdapter> HttpAdapter::viaProxy(const QString& host, quint16 port, bool fallbackDirect)
{
    std::shared_ptr<HttpAdapter> a(new HttpAdapter());
    a->m_proxyHost = host;
    a->m_proxyPort = port;
    a->m_manager = makeManager(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
    if (fallbackDirect)
        a->m_fallback = makeManager(QNetworkProxy(QNetworkProxy::NoProxy));
    return a;
}

HttpAdapter::~HttpAdapter()
{
    // Managers may be inside one of their own signals when the last user
    // lets go; delete them from the event loop.
    if (m_manager)
        m_manager->deleteLater();
    if (m_fallback)
        m_fallback->deleteLater();
}

QNetworkReply* HttpAdapter::send(const QNetworkRequest& request, const QByteArray& method,
                                 const std::optional<QByteArray>& body, bool viaFallback)
{
    // Without a fallback manager, viaFallback has no effect and the main one is used.
    QNetworkAccessManager* m = (viaFallback && m_fallback) ? m_fallback : m_manager;
    QNetworkReply* reply = nullptr;
    if (body) {
        auto* buffer = new QBuffer();
        buffer->setData(*body);
        buffer->open(QIODevice::ReadOnly);
        reply = m->sendCustomRequest(request, method, buffer);
        // The buffer must outlive the upload, so the reply becomes its parent and deletes it along
        // with itself.
        buffer->setParent(reply);
    } else {
        reply = m->sendCustomRequest(request, method);
    }
    // Pruning at each send keeps finished or deleted replies from piling up.
    m_running.removeIf([](const QPointer<QNetworkReply>& r) { return r.isNull() || r->isFinished(); });
    m_running.append(reply);
    if (m_closed)
        reply->abort();
    return reply;
}

void HttpAdapter::close()
{
    // The flag is set and the list emptied before aborting, because abort can run handlers that
    // call send again. Such a request is then aborted too, and the loop walks a copy that send
    // cannot alter.
    m_closed = true;
    const auto running = m_running;
    m_running.clear();
    for (const auto& r : running) {
        if (r && !r->isFinished())
            r->abort();
    }
}

}  // namespace qel
