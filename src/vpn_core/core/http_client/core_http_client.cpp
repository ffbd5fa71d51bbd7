/*
 * Wraps one HttpEngine with fixed settings and adds Basic credentials found in a download address.
 * The engine lives as long as the client; setProxyPort replaces only its adapter, so the headers,
 * time-outs and retry policy set in the constructor stay in force.
 */
#include "vpn_core/core/http_client/core_http_client.h"

#include "foundation/logger/logger.h"

namespace qel {

CoreHttpClient::CoreHttpClient(const QString& userAgent, QObject* parent) : QObject(parent)
{
    HttpEngineOptions options;
    options.connectTimeoutMs = 15000;
    options.receiveTimeoutMs = 15000;
    options.sendTimeoutMs = 15000;
    options.defaultHeaders = {{"User-Agent", userAgent.toUtf8()}};
    options.retry = RetryPolicy::standard();
    m_engine = std::make_unique<HttpEngine>(std::move(options));
}

void CoreHttpClient::setProxyPort(int port)
{
    Logger::named(QStringLiteral("CoreHttpClient")).debug(QStringLiteral("setting proxy port: [%1]").arg(port));
    m_engine->setAdapter(HttpAdapter::viaProxy(QStringLiteral("localhost"), quint16(port), true), false);
}

QByteArray CoreHttpClient::basicAuthorization(const QUrl& url)
{
    // FullyEncoded keeps percent escapes as written. For "user:pass" the result is "Basic
    // dXNlcjpwYXNz".
    const QString info = url.userInfo(QUrl::FullyEncoded);
    if (info.isEmpty())
        return {};
    return "Basic " + info.toUtf8().toBase64();
}

QCoro::Task<HttpResponse> CoreHttpClient::download(QUrl url, QString path, std::shared_ptr<CancelToken> cancel)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    // The credentials must be read before the call below moves url away.
    if (const QByteArray auth = basicAuthorization(url); !auth.isEmpty())
        headers.append({"authorization", auth});
    co_return co_await m_engine->download(std::move(url), std::move(path), std::move(cancel), std::move(headers));
}

}  // namespace qel

#include "moc_core_http_client.cpp"
