#pragma once
// The connection layer of an HTTP engine: one network manager with its proxy
// rule. Engines swap adapters on a live client; a closed adapter aborts what
// it still runs. A proxy adapter may fall back to a direct connection when
// the proxy cannot be reached (Qt does not fall back by itself).

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace qel {

class HttpAdapter {
public:
    // Connections go straight to the server.
    static std::shared_ptr<HttpAdapter> direct();
    // Connections go through the HTTP proxy host:port; with fallbackDirect a
    // proxy that cannot be reached is skipped for a direct connection.
    static std::shared_ptr<HttpAdapter> viaProxy(const QString& host, quint16 port, bool fallbackDirect);

    ~HttpAdapter();
    HttpAdapter(const HttpAdapter&) = delete;
    HttpAdapter& operator=(const HttpAdapter&) = delete;

    // Starts a request; viaFallback sends it on the direct connection. The
    // reply belongs to the caller (delete it or deleteLater it).
    QNetworkReply* send(const QNetworkRequest& request, const QByteArray& method,
                        const std::optional<QByteArray>& body, bool viaFallback = false);

    bool usesProxy() const { return m_proxyPort != 0; }
    bool hasDirectFallback() const { return m_fallback != nullptr; }
    QString proxyHost() const { return m_proxyHost; }
    quint16 proxyPort() const { return m_proxyPort; }

    // Aborts every running request (they fail as cancelled connections);
    // requests sent later fail at once.
    void close();
    bool isClosed() const { return m_closed; }

private:
    HttpAdapter() = default;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkAccessManager* m_fallback = nullptr;
    QString m_proxyHost;
    quint16 m_proxyPort = 0;
    bool m_closed = false;
    QList<QPointer<QNetworkReply>> m_running;
};

}  // namespace qel
