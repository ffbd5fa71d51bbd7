#pragma once
// The engine layer's HTTP client: downloads subscription profiles with its own
// User-Agent, 15 s time-outs and the standard retry schedule, through the
// core's mixed port when it listens there and directly otherwise.

#include "vpn_core/core/http_client/http_engine.h"

#include <QObject>

namespace qel {

class CoreHttpClient : public QObject {
    Q_OBJECT
public:
    explicit CoreHttpClient(const QString& userAgent, QObject* parent = nullptr);

    HttpEngine& engine() { return *m_engine; }

    // Later requests try the proxy localhost:port first and go direct when it
    // cannot be reached. Requests already running keep their connection.
    void setProxyPort(int port);

    // GETs url into path; "authorization: Basic ..." when the address
    // carries user information. Throws HttpError after the retries.
    QCoro::Task<HttpResponse> download(QUrl url, QString path, std::shared_ptr<CancelToken> cancel = {});

    // The Basic credentials header value of an address's user information,
    // as the address writes it; empty when it has none.
    static QByteArray basicAuthorization(const QUrl& url);

private:
    std::unique_ptr<HttpEngine> m_engine;
};

}  // namespace qel
