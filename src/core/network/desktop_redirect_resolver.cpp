/*
 * Requests an address with one GET at a time and follows the Location headers until an answer no
 * longer redirects, then returns the address reached. resolveDesktopRedirectUrl drives the loop on
 * an engine of its own and closes it both on success and on failure; probe makes one request and
 * judges its status. Errors caught during a hop become one DesktopRedirectException, which is
 * logged and thrown after the loop. Addresses pass through redirectEndpoint before they go into an
 * exception or a log line.
 */
#include "core/network/desktop_redirect_resolver.h"

#include "foundation/logger/logger.h"
#include "core/network/desktop_transport.h"
#include "foundation/utils/clock.h"
#include "vpn_core/core/http_client/cancel_token.h"

namespace qel {

namespace {

constexpr int kMaxHop = 5;
constexpr qint64 kProbeLimitMs = 10000;

const Logger& appLog() { return Logger::named(QStringLiteral("app")); }

QString endpointText(const QUrl& url) { return redirectEndpoint(url).toString(QUrl::FullyEncoded); }

// One GET without following redirects; the target when the answer redirects.
QCoro::Task<std::optional<QUrl>> probe(std::shared_ptr<HttpEngine> engine, QUrl url)
{
    auto cancel = std::make_shared<CancelToken>();
    auto timedOut = std::make_shared<bool>(false);
    Clock& clock = Clock::instance();
    // The flag is set before the cancel, so when the send then fails, probe can report a receive
    // timeout instead of the cancellation. The callback shares ownership of both objects and does
    // not depend on this coroutine's frame.
    const auto timer = clock.startTimer(kProbeLimitMs, [cancel, timedOut] {
        *timedOut = true;
        cancel->cancel();
    });
    HttpRequest request;
    request.path = url.toString(QUrl::FullyEncoded);
    // With 0 to 999 accepted, redirect and error statuses come back as responses for the checks
    // below instead of as a thrown HttpError.
    request.acceptMin = 0;
    request.acceptMax = 999;
    request.cancel = cancel;
    std::optional<HttpError> failure;
    HttpResponse response;
    try {
        response = co_await engine->send(std::move(request));
    } catch (const HttpError& e) {
        failure = e;
    }
    clock.cancelTimer(timer);
    if (failure) {
        if (*timedOut)
            throw HttpError(HttpError::Kind::ReceiveTimeout, QStringLiteral("Redirect probe timed out"));
        throw *failure;
    }
    const int status = response.status;
    appLog().info(QStringLiteral("[DesktopRedirect] response=%1 endpoint=%2").arg(status).arg(endpointText(url)));
    // Any other status below 400, such as 200 or 304, ends the chain and makes the current address
    // the result.
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
        const QByteArray location = response.header("location").trimmed();
        if (location.isEmpty())
            throw DesktopRedirectException(QStringLiteral("桌面页面重定向缺少 Location"), redirectEndpoint(url));
        co_return QUrl::fromEncoded(location);
    }
    if (status >= 400)
        throw DesktopRedirectException(QStringLiteral("桌面页面返回 HTTP %1").arg(status), redirectEndpoint(url));
    co_return std::nullopt;
}

}  // namespace

QUrl redirectEndpoint(const QUrl& url)
{
    QUrl e;
    e.setScheme(url.scheme());
    e.setHost(url.host());
    if (url.port() != -1)
        e.setPort(url.port());
    // The path is read in encoded form, so it must be set in StrictMode: the default DecodedMode
    // would take the percent sign of %20 literally and encode it again.
    e.setPath(url.path(QUrl::FullyEncoded), QUrl::StrictMode);
    return e;
}

bool shouldResolveDesktopRedirect(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.path().startsWith(u"/api/redirect/");
}

QCoro::Task<QString> resolveDesktopRedirectUrl(QString address, bool useLocalProxy)
{
    const QString label = useLocalProxy ? QStringLiteral("local-core") : QStringLiteral("direct");
    auto engine = std::make_shared<HttpEngine>(HttpEngineOptions{});
    engine->setAdapter(createDesktopHttpClient(useLocalProxy), false);
    const QUrl first(address);
    QUrl current = first;
    std::optional<DesktopRedirectException> failure;
    ErrorInfo info;
    // Hops 0 to 5 allow six requests and five followed redirects; a redirect in the sixth answer
    // throws. The last hop therefore either returns or sets failure, which is why failure can be
    // dereferenced after the loop.
    for (int hop = 0; hop <= kMaxHop; ++hop) {
        std::optional<QUrl> target;
        try {
            if ((current.scheme() != u"http" && current.scheme() != u"https") || current.host().isEmpty())
                throw DesktopRedirectException(QStringLiteral("Unsupported redirect URL"), redirectEndpoint(current));
            appLog().info(QStringLiteral("[DesktopRedirect] transport=%1 hop=%2 request=%3")
                              .arg(label)
                              .arg(hop)
                              .arg(endpointText(current)));
            target = co_await probe(engine, current);
            if (target && hop == kMaxHop)
                throw DesktopRedirectException(QStringLiteral("桌面页面重定向次数超过限制"), redirectEndpoint(first));
        } catch (const DesktopRedirectException& e) {
            failure = e;
        } catch (const HttpError& e) {
            failure = DesktopRedirectException(QStringLiteral("Request failed: ") + e.typeName() +
                                                   (e.osError() ? QStringLiteral(" (osError=%1)").arg(*e.osError()) : QString()),
                                               redirectEndpoint(current));
        } catch (...) {
            failure = DesktopRedirectException(QStringLiteral("Request failed: ") + currentErrorInfo().error,
                                               redirectEndpoint(current));
        }
        if (failure)
            break;
        if (!target) {
            appLog().info(QStringLiteral("[DesktopRedirect] resolved ") + endpointText(current));
            engine->close();
            co_return current.toString(QUrl::FullyEncoded);
        }
        // A relative Location keeps the current scheme and host: from /api/redirect/x, a Location
        // of /home leads to /home on the same host.
        current = current.resolved(*target);
    }
    appLog().error(QStringLiteral("[DesktopRedirect] transport=%1 failed").arg(label),
                   failure->message() + QStringLiteral(" uri=") + endpointText(failure->uri()), failure->stackTrace());
    engine->close();
    throw *failure;
}

}  // namespace qel
