#pragma once
// An HTTP engine: base address, default headers, time-outs and a retry step
// over a replaceable connection adapter. Answers declared as JSON come
// decoded, others as text; a status outside the accepted range, a time-out or
// a connection failure raise HttpError.

#include "vpn_core/core/http_client/http_adapter.h"
#include "vpn_core/core/http_client/http_error.h"
#include "vpn_core/core/http_client/http_request.h"
#include "vpn_core/core/http_client/http_response.h"
#include "vpn_core/core/http_client/retry_policy.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>

namespace qel {

struct HttpEngineOptions {
    QUrl baseUrl;
    // 0 means no limit.
    qint64 connectTimeoutMs = 0;
    qint64 receiveTimeoutMs = 0;
    qint64 sendTimeoutMs = 0;
    QList<QPair<QByteArray, QByteArray>> defaultHeaders;
    RetryPolicy retry;
};

class HttpEngine : public QObject {
    Q_OBJECT
public:
    explicit HttpEngine(HttpEngineOptions options, QObject* parent = nullptr);
    ~HttpEngine() override;

    const HttpEngineOptions& options() const { return m_options; }
    // Later requests go to this base address.
    void setBaseUrl(const QUrl& url) { m_options.baseUrl = url; }

    // Sends the request (with the retry step); throws HttpError.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // GETs url into the file at path; cancellable. Throws HttpError.
    QCoro::Task<HttpResponse> download(QUrl url, QString path, std::shared_ptr<CancelToken> cancel,
                                       QList<QPair<QByteArray, QByteArray>> headers = {});

    // Installs a new connection adapter; with closePrevious the old one is
    // closed at once, so its running requests fail.
    void setAdapter(std::shared_ptr<HttpAdapter> adapter, bool closePrevious);
    std::shared_ptr<HttpAdapter> adapter() const { return m_adapter; }

    // Closes the current adapter (force: abort running requests).
    void close();

    // The address a request goes to.
    QUrl resolve(const HttpRequest& request) const;

private:
    QCoro::Task<HttpResponse> sendOnce(std::shared_ptr<HttpAdapter> adapter, HttpRequest request);

    HttpEngineOptions m_options;
    std::shared_ptr<HttpAdapter> m_adapter;
};

}  // namespace qel
