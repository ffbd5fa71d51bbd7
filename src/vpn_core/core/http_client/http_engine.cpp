/*
 * Sends requests as coroutines: send() runs the retry loop and sendOnce() makes one attempt, which
 * can mean two connections when a proxy adapter falls back to a direct one. The slots of a reply
 * never decide the outcome themselves; they set flags in a shared Watch and abort, and the code
 * after the await reads those flags in a fixed order. Every attempt takes the adapter current at
 * that moment and holds its own reference to it, so adapters can be swapped while requests run.
 */
#include "vpn_core/core/http_client/http_engine.h"

#include "foundation/utils/clock.h"
#include "vpn_core/core/http_client/cancel_token.h"
#include "vpn_core/core/http_client/json_limits.h"
#include "vpn_core/core/http_client/test_trust.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrlQuery>

namespace qel {

namespace {

// Timers and flags of one running request, shared with the reply's slots.
// The clock is held by handle: a request may still be out when the clock it
// started on is gone.
struct Watch {
    Clock::Handle clock = Clock::instance().handle();
    Clock::TimerId timer = 0;
    std::optional<HttpError::Kind> timedOut;
    bool cancelled = false;
    bool sslFailed = false;
    bool tooLarge = false;

    // Replaces any running timer, so one limit at most is active. A limit of 0 still cancels the
    // previous timer: with a connect limit of 5000 and no receive limit, nothing is timed once the
    // request is out. self must be the shared_ptr that owns this object.
    void arm(qint64 ms, HttpError::Kind kind, QPointer<QNetworkReply> reply, const std::shared_ptr<Watch>& self)
    {
        disarm();
        if (ms <= 0)
            return;
        Clock* on = clock.get();
        if (!on)
            return;
        // A weak reference, so a timer still waiting in the clock does not keep the watch alive
        // after its request has ended.
        std::weak_ptr<Watch> weak = self;
        timer = on->startTimer(ms, [weak, reply, kind] {
            auto w = weak.lock();
            if (!w)
                return;
            // Cleared first because this timer has already fired and must not be cancelled later.
            // timedOut is set before abort(), which ends the reply as a cancelled operation; only
            // the flag tells a time-out from a real cancel.
            w->timer = 0;
            w->timedOut = kind;
            if (reply)
                reply->abort();
        });
    }
    void disarm()
    {
        if (Clock* on = clock.get(); on && timer)
            on->cancelTimer(timer);
        timer = 0;
    }
};

// With a proxy in front, Qt reports an unreachable proxy as a refused
// connection too; any of these means the proxy could not be reached.
bool isProxyFailure(QNetworkReply::NetworkError e)
{
    return e == QNetworkReply::ConnectionRefusedError || e == QNetworkReply::HostNotFoundError ||
           e == QNetworkReply::ProxyConnectionRefusedError || e == QNetworkReply::ProxyNotFoundError ||
           e == QNetworkReply::ProxyConnectionClosedError || e == QNetworkReply::ProxyTimeoutError;
}

// The certificate flag goes first, so a rejected certificate is reported as such whatever network
// error Qt gives. An abort with no flag set, as when the adapter is closed, ends up as Cancel and
// is therefore not retried.
HttpError::Kind kindOf(QNetworkReply::NetworkError e, bool sslFailed)
{
    if (sslFailed || e == QNetworkReply::SslHandshakeFailedError)
        return HttpError::Kind::BadCertificate;
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return HttpError::Kind::ConnectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpError::Kind::ConnectionTimeout;
    case QNetworkReply::OperationCanceledError:
        return HttpError::Kind::Cancel;
    default:
        return HttpError::Kind::Unknown;
    }
}

}  // namespace

HttpEngine::HttpEngine(HttpEngineOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_adapter(HttpAdapter::direct())
{
}

HttpEngine::~HttpEngine() = default;

void HttpEngine::setAdapter(std::shared_ptr<HttpAdapter> adapter, bool closePrevious)
{
    // The new adapter is in place before the old one is closed, so code woken by the aborted
    // requests already sees the new one. Without closePrevious, running requests finish on the old
    // adapter, which their own references keep alive.
    auto previous = std::exchange(m_adapter, std::move(adapter));
    if (closePrevious && previous)
        previous->close();
}

void HttpEngine::close()
{
    if (m_adapter)
        m_adapter->close();
}

QUrl HttpEngine::resolve(const HttpRequest& request) const
{
    QUrl url(request.path);
    if (url.isRelative() || url.scheme().isEmpty()) {
        QString base = m_options.baseUrl.toString(QUrl::FullyEncoded);
        while (base.endsWith(u'/'))
            base.chop(1);
        // Strict parsing keeps the path's encoding as written; the tolerant parse is the second
        // choice for text that strict mode rejects, such as a path with a bare space.
        url = QUrl(base + request.path, QUrl::StrictMode);
        if (!url.isValid())
            url = QUrl(base + request.path);
    }
    if (!request.query.isEmpty()) {
        QUrlQuery q(url);
        // Parameters are added after a query already in the path. They are encoded by hand because
        // QUrlQuery leaves some characters, such as "+", as they are, and servers often read that
        // as a space: "a+b&c" is sent as "a%2Bb%26c".
        for (const auto& [k, v] : request.query)
            q.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(k)), QString::fromUtf8(QUrl::toPercentEncoding(v)));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> HttpEngine::send(HttpRequest request)
{
    // The engine may be destroyed while this coroutine waits. The retry policy is copied and self
    // is checked at the start of each round, before a member is touched again.
    QPointer<HttpEngine> self(this);
    const RetryPolicy retry = m_options.retry;
    for (int attempt = 0;; ++attempt) {
        if (!self)
            throw HttpError(HttpError::Kind::Cancel, QStringLiteral("HTTP engine closed"));
        // The failure is carried out of the handler because co_await is not allowed inside a catch
        // block.
        std::optional<HttpError> failure;
        std::optional<HttpResponse> response;
        try {
            response = co_await sendOnce(m_adapter, request);
        } catch (const HttpError& e) {
            failure = e;
        }
        if (response)
            co_return std::move(*response);
        const bool cancelled = request.cancel && request.cancel->isCancelled();
        // attempt counts the failures before this one, so waits of 1000, 2000 and 3000 ms allow
        // four sends: the failure at attempt 3 finds no wait left and is thrown. A cancel during
        // the wait does not shorten it; the next sendOnce() notices it before sending.
        if (attempt >= retry.delaysMs.size() || cancelled || !RetryPolicy::shouldRetry(*failure))
            throw *failure;
        co_await Clock::instance().sleep(retry.delaysMs[attempt]);
    }
}

// Members are used only before the first await; after it the code works on parameters and locals,
// so a running attempt survives the engine.
QCoro::Task<HttpResponse> HttpEngine::sendOnce(std::shared_ptr<HttpAdapter> adapter, HttpRequest request)
{
    const QUrl url = resolve(request);
    QNetworkRequest nr(url);
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                    request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                            : QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [k, v] : m_options.defaultHeaders)
        nr.setRawHeader(k, v);
    // Set after the defaults because setRawHeader replaces a header of the same name, which lets a
    // request override the engine.
    for (const auto& [k, v] : request.headers)
        nr.setRawHeader(k, v);
    if (const auto extra = TestTrust::certificates(); !extra.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(extra);
        nr.setSslConfiguration(ssl);
    }
    // One timer covers connecting and sending, so the two limits add up: 5000 and 3000 give 8000
    // ms until requestSent. If only one is set, it covers both phases.
    const qint64 connectMs = m_options.connectTimeoutMs + m_options.sendTimeoutMs;
    const qint64 receiveMs = m_options.receiveTimeoutMs;

    // The signal connected further down reports only later cancels, so an earlier one has to be
    // caught here.
    if (request.cancel && request.cancel->isCancelled())
        throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Request cancelled"));

    for (bool viaFallback : {false, true}) {
        if (viaFallback && !adapter->hasDirectFallback())
            break;
        auto watch = std::make_shared<Watch>();
        // Released with deleteLater because the coroutine may resume inside one of the reply's own
        // signals, where deleting it at once would crash. The slots hold a QPointer, which turns
        // null when the reply is gone.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
            adapter->send(nr, request.method, request.body, viaFallback), [](QNetworkReply* r) { r->deleteLater(); });
        QPointer<QNetworkReply> guard(reply.get());
        watch->arm(connectMs, HttpError::Kind::ConnectionTimeout, guard, watch);
        QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(),
                         [watch, guard, receiveMs] { watch->arm(receiveMs, HttpError::Kind::ReceiveTimeout, guard, watch); });
        // Each sign of progress restarts the receive limit, so it bounds the silence between
        // chunks and not the whole transfer. With no timer running, nothing is restarted.
        auto rearm = [watch, guard, receiveMs] {
            if (watch->timer)
                watch->arm(receiveMs, HttpError::Kind::ReceiveTimeout, guard, watch);
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), rearm);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), rearm);
        // Only recorded: the errors are not ignored, so Qt still ends the handshake.
        QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [watch] { watch->sslFailed = true; });
        if (const qint64 limit = request.maxBodyBytes; limit > 0) {
            // Stop reading as soon as the announced or received size passes
            // the limit, so an endless answer costs no more than that.
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                             [watch, guard, limit](qint64 received, qint64 total) {
                                 // total is -1 when the size is not announced, so then only
                                 // received counts. The flag is set before abort() because
                                 // aborting emits signals that may lead back here.
                                 if ((received > limit || total > limit) && !watch->tooLarge && guard) {
                                     watch->tooLarge = true;
                                     guard->abort();
                                 }
                             });
        }
        if (request.cancel) {
            QObject::connect(request.cancel.get(), &CancelToken::cancelled, reply.get(), [watch, guard] {
                watch->cancelled = true;
                if (guard)
                    guard->abort();
            });
        }

        if (!reply->isFinished())
            co_await reply.get();
        watch->disarm();

        const QNetworkReply::NetworkError error = reply->error();
        // The direct connection is tried only when no status arrived, since an answer means the
        // request may already have been carried out. A cancel or a time-out ends the attempt
        // instead of starting a second one.
        if (!viaFallback && adapter->hasDirectFallback() && isProxyFailure(error) && !watch->cancelled && !watch->timedOut &&
            !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            continue;

        HttpResponse response;
        response.url = url;
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        response.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        for (const auto& h : reply->rawHeaderPairs())
            response.headers.append({h.first, h.second});
        // An aborted reply is closed and can no longer be read.
        if (reply->isOpen() && !watch->tooLarge)
            response.body = reply->readAll();
        response.bodyTooLarge = watch->tooLarge;
        if (response.status > 0 && !watch->tooLarge &&
            reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(u"json", Qt::CaseInsensitive)) {
            // A bad or too deeply nested text is left as text; the reader
            // reports it.
            if (auto parsed = parseJsonBounded(response.body))
                response.json = std::move(*parsed);
        }

        // The flags come before the status because the head may arrive before a cancel or
        // time-out; otherwise a 200 with half a body would pass as success. An oversized body is
        // no failure in itself: with a limit of 1000 and 5000 announced, a 200 is returned with
        // bodyTooLarge set.
        if (watch->cancelled)
            throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Request cancelled"));
        if (watch->timedOut)
            throw HttpError(*watch->timedOut, QStringLiteral("Request timed out"));
        if (response.status > 0) {
            if (response.status >= request.acceptMin && response.status <= request.acceptMax)
                co_return response;
            const int status = response.status;
            throw HttpError(HttpError::Kind::BadResponse,
                            QStringLiteral("HTTP status %1").arg(status), std::move(response));
        }
        // Success without a status is possible for schemes other than HTTP, such as file:.
        if (error == QNetworkReply::NoError)
            co_return response;
        throw HttpError(kindOf(error, watch->sslFailed), reply->errorString());
    }
    throw HttpError(HttpError::Kind::Unknown, QStringLiteral("Request not sent"));
}

// The address must be absolute, or resolve() puts the base in front of it. Default headers and
// retries apply as in send(), and a redirect fails as BadResponse because it is not followed. The
// whole body is held in memory before it is written.
QCoro::Task<HttpResponse> HttpEngine::download(QUrl url, QString path, std::shared_ptr<CancelToken> cancel,
                                               QList<QPair<QByteArray, QByteArray>> headers)
{
    HttpRequest request;
    request.path = url.toString(QUrl::FullyEncoded);
    request.headers = std::move(headers);
    request.cancel = std::move(cancel);
    HttpResponse response = co_await send(std::move(request));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size() || !file.commit())
        throw HttpError(HttpError::Kind::Unknown, QStringLiteral("Cannot write the downloaded file"));
    co_return response;
}

}  // namespace qel

#include "moc_http_engine.cpp"
