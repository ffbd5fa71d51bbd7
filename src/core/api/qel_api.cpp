/*
 * Carries a service call from request to decoded value. call() enters send(), which checks the
 * path, blocks identical state-changing requests and may repeat an unanswered request once at
 * another address. Each attempt runs in perform(), which builds the signed headers, sends through
 * the engine, then decodes and bounds the envelope. An expired session passes through
 * expireSession(), which drops the token before telling its callback. The token, the in-flight
 * keys and the expiring flag are shared by all calls on the object, so they may change whenever a
 * coroutine is suspended.
 */
#include "core/api/qel_api.h"

#include "core/api/build_settings.h"
#include "core/api/qel_api_exception.h"
#include "core/localization/locale_settings.h"
#include "foundation/logger/logger.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/readable_text.h"
#include "vpn_core/core/http_client/json_limits.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <openssl/evp.h>

namespace qel {

namespace {

std::string jsonText(const std::optional<api::Json>& v)
{
    return v ? v->dump() : std::string("null");
}

// Query values go out as their text form, in the map's order.
QList<QPair<QString, QString>> queryItems(const std::optional<api::Json>& query)
{
    // A query that is absent or not an object gives no items; a null member is still sent, with an
    // empty value.
    QList<QPair<QString, QString>> items;
    if (query && query->is_object()) {
        for (const auto& [k, v] : query->items())
            items.append({QString::fromStdString(k), api::string(v)});
    }
    return items;
}

std::optional<int> businessCodeOf(const api::Json& envelope)
{
    const api::Json* code = api::member(envelope, "errCode");
    if (!code)
        return std::nullopt;
    // The smallest 64-bit integer marks an unreadable code. It lies outside the int range, so no
    // usable code is lost by reserving it.
    constexpr qint64 kNoInteger = std::numeric_limits<qint64>::min();
    const qint64 v = api::integer(code, kNoInteger);
    // A code that is present but unusable, such as "abc" or 3000000000, becomes -2, so it can't be
    // mistaken for success (0) or for an absent code.
    if (v == kNoInteger || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return -2;
    return int(v);
}

Logger& apiLog() { return Logger::named(QStringLiteral("QelApi")); }

// Cuts a text longer than `length` characters (its UTF-8 form is never
// shorter than its characters, so only long ones are looked at).
void cutText(std::string& text, qsizetype length)
{
    if (qsizetype(text.size()) <= length)
        return;
    const QString whole = QString::fromStdString(text);
    // The byte count is only a first filter: 3000 two-byte characters take 6000 bytes and pass it,
    // but with a limit of 4096 the text stays whole.
    if (whole.size() > length)
        text = readableText(whole, length).toStdString();
}

// Walks the value in place and recurses into nested lists and objects. The dotted position, such
// as data.groups[].lines, is built only for the log.
void boundValue(api::Json& value, const QString& path, const QString& where)
{
    if (value.is_string()) {
        cutText(value.get_ref<std::string&>(), QelApi::kMaxAnswerText);
        return;
    }
    if (value.is_array()) {
        if (qsizetype(value.size()) > QelApi::kMaxAnswerList) {
            apiLog().warning(QStringLiteral("%1: the list at %2 holds %3 items; the first %4 are kept")
                                 .arg(path, readableText(where))
                                 .arg(value.size())
                                 .arg(QelApi::kMaxAnswerList));
            // The tail is dropped before the loop, so no time is spent on items that are not kept.
            value.erase(value.begin() + QelApi::kMaxAnswerList, value.end());
        }
        QString inner;
        for (api::Json& item : value) {
            if (item.is_string()) {
                cutText(item.get_ref<std::string&>(), QelApi::kMaxAnswerText);
                continue;
            }
            // The position text is the same for each item, so it is built once, and not at all for
            // a list of plain texts.
            if (inner.isEmpty())
                inner = where + QStringLiteral("[]");
            boundValue(item, path, inner);
        }
        return;
    }
    if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            if (item.is_string())
                cutText(item.get_ref<std::string&>(), QelApi::kMaxAnswerText);
            else if (item.is_structured())
                boundValue(item, path, where + u'.' + QString::fromStdString(key));
        }
    }
}

}  // namespace

void QelApi::boundAnswer(api::Json& envelope, const QString& path)
{
    if (!envelope.is_object())
        return;
    if (const auto msg = envelope.find("msg"); msg != envelope.end() && msg->is_string())
        cutText(msg->get_ref<std::string&>(), kReadableTextLength);
    // Only "msg" and "data" are bounded; other envelope members stay as received.
    if (const auto data = envelope.find("data"); data != envelope.end())
        boundValue(*data, path, QStringLiteral("data"));
}

QelApi::QelApi(QString deviceId, QString deviceName, std::shared_ptr<HttpEngine> engine,
               UnauthorizedCallback onUnauthorized, std::optional<QString> token_, QString userAgent, QString version)
    : token(std::move(token_)),
      m_engine(std::move(engine)),
      m_deviceId(std::move(deviceId)),
      m_version(std::move(version)),
      m_deviceName(std::move(deviceName)),
      m_userAgent(std::move(userAgent)),
      m_onUnauthorized(std::move(onUnauthorized))
{
}

bool QelApi::isAllowedPath(const QString& path)
{
    // Decode until nothing changes, so "%2e%2e" and "%252e" (escaped any
    // number of times) count as "..". Every round that changes the text
    // shortens it, so the length bounds the rounds; a text that still holds
    // an escape after them is refused.
    QString decoded = path;
    // "%252e" becomes "%2e" in the first round and "." in the second; the third changes nothing
    // and ends the loop.
    for (qsizetype round = 0; round <= path.size(); ++round) {
        const QString next = QUrl::fromPercentEncoding(decoded.toUtf8());
        if (next == decoded)
            break;
        decoded = next;
    }
    static const QRegularExpression escape(QStringLiteral("%[0-9A-Fa-f]{2}"));
    if (decoded.contains(escape))
        return false;
    // The raw and the decoded form must both pass: "/api/%2e%2e/x" looks harmless as written and
    // is refused only once decoded to "/api/../x".
    for (const QString& p : {path, decoded}) {
        if (!p.startsWith(u"/api/") || p.contains(u"://") || p.contains(u"..") || p.contains(u'\\'))
            return false;
        for (QChar c : p) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return false;
        }
    }
    return true;
}

// Two calls match only when method, path, query and body give the same text. The JSON type keeps
// insertion order, so the same members in another order make another key; auth and the callback
// play no part.
QString QelApi::dedupKey(const ApiCall& c)
{
    return c.method + u':' + c.path + u':' + QString::fromStdString(jsonText(c.query)) + u':' +
           QString::fromStdString(jsonText(c.body));
}

QString QelApi::signature(const QString& deviceId, const QString& appKey, const QString& timestamp)
{
    QString joined;
    // The items are joined in this order with no separator, so order and spelling decide the
    // digest. "macos" repeats the value of m_platform, which headers() sends; the two must stay
    // equal.
    for (const QString& item : {QStringLiteral("official"), appKey, deviceId, QStringLiteral("macos"), timestamp, build::signKey()}) {
        if (!item.trimmed().isEmpty())
            joined += item;
    }
    return QString::fromLatin1(QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString QelApi::tokenFingerprint(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray QelApi::decrypt(const QByteArray& cipher)
{
    const QByteArray key = build::dataCipherKey();
    return decrypt(cipher, key, key);
}

QByteArray QelApi::decrypt(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv)
{
    // OpenSSL reads 16 bytes of key and IV through bare pointers, so their sizes are checked
    // first. CBC data with padding is never empty and comes in whole 16-byte blocks.
    if (key.size() != 16 || iv.size() != 16 || cipher.isEmpty() || cipher.size() % 16 != 0)
        throw QelError(QStringLiteral("bad cipher input"));
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // EVP_DecryptUpdate may need up to one block more than its input, hence the 16 spare bytes.
    QByteArray out(cipher.size() + 16, Qt::Uninitialized);
    int len1 = 0;
    int len2 = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len1,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
        throw QelError(QStringLiteral("decryption failed"));
    // For 32 cipher bytes holding 20 bytes of text, Update yields 16 and Final the other 4 after
    // removing the padding, so out shrinks from 48 to 20.
    out.truncate(len1 + len2);
    return out;
}

api::Json QelApi::decode(const QByteArray& textBody)
{
    auto parsed = parseJsonBounded(textBody);
    if (!parsed)
        throw QelApiException::keyed(-2, QStringLiteral("errors.invalidResponse"));
    return decode(*parsed);
}

api::Json QelApi::decode(const api::Json& body)
{
    api::Json envelope = api::object(body);
    // perform() relies on this check when it reads the code without testing for its absence.
    if (!envelope.contains("errCode"))
        throw QelApiException::keyed(-2, QStringLiteral("errors.invalidResponse"));
    auto data = envelope.find("data");
    // Data that is absent, empty or already structured is not enciphered text and is returned as
    // it came.
    if (data == envelope.end() || !data->is_string() || data->get_ref<const std::string&>().empty())
        return envelope;
    QString plain;
    // Bad Base64, a wrong length and a padding fault all end as the same decryptFailed error.
    try {
        const std::string& text = data->get_ref<const std::string&>();
        const auto b64 = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                         QByteArray::AbortOnBase64DecodingErrors);
        if (!b64)
            throw QelError(QStringLiteral("bad base64"));
        // Passing through QString replaces invalid UTF-8 bytes, so the text stored in the envelope
        // below can be dumped as JSON again.
        plain = QString::fromUtf8(decrypt(*b64));
    } catch (...) {
        throw QelApiException::keyed(-2, QStringLiteral("errors.decryptFailed"));
    }
    const QByteArray utf8 = plain.toUtf8();
    auto payload = parseJsonBounded(utf8);
    if (payload)
        *data = std::move(*payload);
    else if (payload.error() == JsonParseError::tooDeep)
        throw QelApiException::keyed(-2, QStringLiteral("errors.invalidResponse"));
    else
        *data = utf8.toStdString();
    return envelope;
}

QList<QPair<QByteArray, QByteArray>> QelApi::headers(bool auth, const QString& timestamp) const
{
    QString systemLocale = QLocale::system().name();
    // Qt writes "de_DE"; the header carries "de-DE".
    systemLocale.replace(u'_', u'-');
    QList<QPair<QByteArray, QByteArray>> h{
        {"Content-Type", "application/json"},
        {"User-Agent", m_userAgent.toUtf8()},
        {"X-App-Key", build::appKey().toUtf8()},
        {"X-App-Platform", m_platform.toUtf8()},
        {"X-App-Device-Id", m_deviceId.toUtf8()},
        {"X-App-Device-Name", m_deviceName.toUtf8()},
        {"X-App-Version", m_version.toUtf8()},
        {"X-App-Ad-Channel", "official"},
        {"X-App-Lang", languageTag(LocaleSettings::instance().currentLocale()).toUtf8()},
        {"X-App-Locale", systemLocale.toUtf8()},
        {"X-App-Ts", timestamp.toUtf8()},
        {"X-App-Sg", signature(m_deviceId, build::appKey(), timestamp).toUtf8()},
    };
    // Without a usable token the request still goes out, just without the Authorization header.
    if (auth && token && !token->isEmpty())
        h.append({"Authorization", "Bearer " + token->toUtf8()});
    return h;
}

QCoro::Task<std::optional<api::Json>> QelApi::call(ApiCall c)
{
    co_return co_await send(std::move(c), true);
}

// Runs one attempt and, when mayMove is true, at most one more at a newly found address. Errors
// are held until the in-flight key is released and the status callback has been told.
QCoro::Task<std::optional<api::Json>> QelApi::send(ApiCall c, bool mayMove)
{
    // Holds the object alive while the coroutine is suspended, even if the caller lets go of it.
    auto self = shared_from_this();
    if (!isAllowedPath(c.path))
        throw QelApiException::keyed(-1, QStringLiteral("errors.endpointNotAllowed"));
    // A GET marked as a mutation is guarded like any other state change.
    const bool stateChanging = c.mutation || c.method != u"GET";
    const QString key = dedupKey(c);
    // Remembers the token before the wait, so that expireSession() can tell whether a sign-in has
    // replaced it meanwhile.
    const std::optional<QString> requestToken = token;
    if (stateChanging) {
        // The refused duplicate leaves before inserting, so the key of the running request stays
        // in place.
        if (m_inFlight.contains(key))
            throw QelApiException::keyed(-3, QStringLiteral("errors.requestInProgress"));
        m_inFlight.insert(key);
    }
    // Shared with perform(), so the status and code it learned survive when it ends by throwing.
    auto outcome = std::make_shared<Outcome>();
    auto onStatus = c.onStatus;
    std::optional<ApiCall> again;
    // c is moved into perform(), so the copy for a second attempt has to be taken now.
    if (mayMove && onNetworkFailure)
        again = c;
    std::exception_ptr failure;
    std::optional<api::Json> result;
    try {
        result = co_await perform(std::move(c), requestToken, outcome);
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the error is stored and dealt with
        // below.
        failure = std::current_exception();
    }
    // Must come before the repeat: the nested send() uses the same key and would otherwise refuse
    // itself as already in progress.
    if (stateChanging)
        self->m_inFlight.remove(key);
    if (failure && outcome->unanswered && self->onNetworkFailure) {
        // A service that was away may be back under another address: the
        // addresses are probed again, and the request goes there once.
        auto found = self->onNetworkFailure();
        // In the second attempt this is empty, so the callback is still called but its answer is
        // not awaited, and no third attempt follows.
        if (again) {
            const std::optional<QString> base = co_await std::move(found);
            // An unchanged address brings no repeat; the first error is then reported and
            // rethrown.
            if (base && QUrl(*base) != self->m_engine->options().baseUrl) {
                self->m_engine->setBaseUrl(QUrl(*base));
                // The nested call reports to onStatus through its own copy, so the caller is told
                // once, with the final outcome.
                co_return co_await self->send(std::move(*again), false);
            }
        }
    }
    if (onStatus)
        onStatus(outcome->status, outcome->business);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<std::optional<api::Json>> QelApi::perform(ApiCall c, std::optional<QString> requestToken,
                                                      std::shared_ptr<Outcome> outcome)
{
    auto self = shared_from_this();
    // Taken anew for each attempt; the same value goes into the time stamp header and the
    // signature.
    const QString timestamp = QString::number(Clock::instance().nowMs());
    HttpRequest request;
    request.method = c.method.toUtf8();
    request.path = c.path;
    request.query = queryItems(c.query);
    request.headers = headers(c.auth, timestamp);
    if (c.body)
        request.body = QByteArray::fromStdString(c.body->dump());
    request.acceptMin = 200;
    // With allowRedirect, 3xx statuses count as accepted and reach the redirect branch below.
    request.acceptMax = c.allowRedirect ? 399 : 299;
    request.maxBodyBytes = kMaxAnswerBytes;

    std::optional<HttpError> httpFailure;
    HttpResponse response;
    try {
        response = co_await m_engine->send(std::move(request));
    } catch (const HttpError& e) {
        // Kept for later because expireSession() has to be awaited, which a handler can't do.
        // Other exception types pass on to send().
        httpFailure = e;
    }

    if (httpFailure) {
        outcome->status = httpFailure->status();
        api::Json errorBody = api::Json::object();
        if (const auto& r = httpFailure->response(); r && r->json)
            errorBody = api::object(*r->json);
        // The code comes from the error body; without an errCode there it stays absent.
        outcome->business = businessCodeOf(errorBody);
        const std::optional<int> status = outcome->status;
        // Ending the session does not end the call: unless the callback throws, a 401 still leaves
        // as httpFailed below.
        if (status == 401 && c.auth)
            co_await expireSession(requestToken);
        if (status == 400) {
            const qint64 code = api::integer(api::member(errorBody, "errCode"), 0);
            if (c.path == u"/api/login_pwd" && code == 40015)
                throw QelApiException::keyed(40015, QStringLiteral("errors.accountNotInEnvironment"));
            // These four codes share one text, but the exception keeps the code received.
            if (code >= 40042 && code <= 40045)
                throw QelApiException::keyed(int(code), QStringLiteral("errors.lineNoPermission"));
        }
        if (!status) {
            // This flag is what lets send() look for another address; an error status from the
            // service never sets it.
            outcome->unanswered = true;
            throw QelApiException::keyed(-1, QStringLiteral("errors.networkRequestFailed"));
        }
        throw QelApiException::httpFailed(*status);
    }

    outcome->status = response.status;
    if (c.allowRedirect && response.status >= 300) {
        const QByteArray location = response.header("location");
        if (location.trimmed().isEmpty())
            throw QelApiException::keyed(-2, QStringLiteral("errors.redirectMissingLocation"));
        // A relative Location such as "/x" is completed with the scheme and host of the answering
        // URL.
        const QUrl resolved = response.url.resolved(QUrl::fromEncoded(location.trimmed()));
        co_return api::Json{{"url", resolved.toString(QUrl::FullyEncoded).toStdString()}};
    }

    if (response.bodyTooLarge)
        throw QelApiException::keyed(-2, QStringLiteral("errors.invalidResponse"));
    // JSON already parsed by the engine is used as it is; otherwise the raw body is parsed.
    api::Json envelope = response.json ? decode(*response.json) : decode(response.body);
    boundAnswer(envelope, c.path);
    // decode() has refused envelopes without errCode, so a value is present; an unreadable code is
    // -2 here and ends in the throw below.
    const int code = *businessCodeOf(envelope);
    outcome->business = code;
    if (code == 0) {
        if (const api::Json* data = api::member(envelope, "data"))
            co_return *data;
        // Success without a "data" member gives an absent result, which fetchQuota(), for one,
        // replaces with null JSON.
        co_return std::nullopt;
    }
    // Business code 3 ends the session as a 401 does, although the HTTP status was a success.
    if (code == 3 && c.auth)
        co_await expireSession(requestToken);
    const QString msg = api::string(api::member(envelope, "msg"));
    throw QelApiException(code, msg.isEmpty() ? apiText(QStringLiteral("errors.requestFailed")) : msg);
}

QCoro::Task<void> QelApi::expireSession(std::optional<QString> requestToken)
{
    auto self = shared_from_this();
    // If a request sent with token A fails after a sign-in stored token B, the two differ and B is
    // kept. While one expiry is running, later ones return at once without waiting for it.
    if (token != requestToken || m_expiring)
        co_return;
    m_expiring = true;
    // Cleared before the callback, so requests made from within it carry no old token.
    token.reset();
    std::exception_ptr failure;
    try {
        if (m_onUnauthorized)
            co_await m_onUnauthorized();
    } catch (...) {
        // Stored so that m_expiring is reset first; otherwise later expiries would be ignored.
        // Once rethrown, it reaches the caller in place of the service's own error.
        failure = std::current_exception();
    }
    m_expiring = false;
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace qel
