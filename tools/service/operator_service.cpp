/*
 * Serves HTTP or HTTPS on loopback, with one request and one reply per connection. The bytes of a
 * socket gather in a Pending until the request is whole; dispatch() then logs it, looks for a
 * switch that fakes or delays the reply, and otherwise lets answer() work it out. answer() sends
 * admin paths to admin() and hands the rest to the world, after checking the signature and the
 * token where a path needs them. The request log, the switches and the held replies are shared by
 * all connections, and the admin paths read or change the first two.
 */
#include "service/operator_service.h"

#include "core/api/build_settings.h"
#include "vpn_core/core/http_client/json_limits.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <limits>

#include <openssl/evp.h>

namespace qel::service {

namespace {

// An unlisted code gets a neutral word, so a switch may use a status such as 418 and the status
// line still has all its parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The body must be finished JSON text, since it is sent as it is.
ServiceReply jsonReply(int status, QByteArray body)
{
    return ServiceReply{status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
}

// Without a location the header is left out, which lets a switch produce a redirect that leads
// nowhere.
ServiceReply redirectReply(int status, const std::optional<QString>& location)
{
    ServiceReply r{status, {}, {}};
    if (location)
        r.headers.append({"Location", location->toUtf8()});
    return r;
}

// Ends the connection after the reply. disconnectFromHost() waits until the bytes queued by
// write() have gone out, so the body is not cut off.
void writeReply(QTcpSocket* socket, const ServiceReply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [k, v] : reply.headers)
        out += k + ": " + v + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}

// Bytes of one connection until a whole request has arrived.
struct Pending {
    QByteArray buffer;
    // Position of the blank line that ends the head, or -1 while it has not arrived. The body
    // starts four bytes later.
    qsizetype headEnd = -1;
    // Stays 0 when the header is missing, so a request without a body is complete as soon as its
    // head is.
    qsizetype contentLength = 0;
    // Filled once, when the head is complete; the body is added just before dispatch.
    ServiceRequest request;
    // Set as soon as a reply is due, whether a refusal or an answer, so that later bytes cannot
    // start a second one.
    bool done = false;
};

// A bare {"error": ...} object without the errCode envelope, used for broken requests and for the
// admin paths.
ServiceReply refusal(int status, const char* why)
{
    return jsonReply(status, QByteArray::fromStdString(Json{{"error", why}}.dump()));
}

// Reads an optional member of one kind into `out`; false when it holds
// another kind (or an integer out of range).
bool readMember(const Json& j, const char* key, std::optional<qint64>& out, qint64 min, qint64 max)
{
    // A missing member is no error: `out` stays empty and the caller picks the default.
    const auto it = j.find(key);
    if (it == j.end())
        return true;
    if (!it->is_number_integer())
        return false;
    // An unsigned value is compared before it is converted, as a huge one would turn negative in a
    // qint64. Too large a value becomes max + 1 and fails the range test: with a max of
    // 2147483647, 3000000000 turns into 2147483648. `max` must therefore lie below the largest
    // qint64.
    const qint64 v = it->is_number_unsigned() ? (it->get<quint64>() > quint64(max) ? max + 1 : qint64(it->get<quint64>()))
                                              : it->get<qint64>();
    if (v < min || v > max)
        return false;
    out = v;
    return true;
}

bool readMember(const Json& j, const char* key, std::optional<std::string>& out)
{
    const auto it = j.find(key);
    if (it == j.end())
        return true;
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

// Takes true and false alone; 0 and 1 count as another kind.
bool readMember(const Json& j, const char* key, std::optional<bool>& out)
{
    const auto it = j.find(key);
    if (it == j.end())
        return true;
    if (!it->is_boolean())
        return false;
    out = it->get<bool>();
    return true;
}

// Field names whose values are masked before a request is listed. The match is exact, so a new
// secret field has to be added here by its full name.
bool isSecretField(const std::string& name)
{
    return name == "pwd" || name == "old_pwd" || name == "new_pwd" || name == "new_pwd_again" || name == "code";
}

}  // namespace

// Makes the admin token: 32 random bytes, filled as 8 numbers of 4 bytes, become 43 characters of
// URL-style Base64 that fit in a header or a file line. Each service object gets its own.
OperatorService::OperatorService(QObject* parent) : QTcpServer(parent)
{
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), 8);
    m_adminToken = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
OperatorService::~OperatorService() = default;

// The certificate and key are stored before listening starts, because incomingConnection() needs
// them for the first client. Port 0 lets the system choose a free one.
bool OperatorService::start(quint16 port, const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
    return listen(QHostAddress::LocalHost, port);
}

QString OperatorService::baseUrl() const
{
    // Asks the server for its port instead of keeping the requested one, so the address is right
    // after a start on port 0 too.
    return QStringLiteral("%1://127.0.0.1:%2").arg(isHttps() ? u"https" : u"http").arg(serverPort());
}

// Compares the path without its query. The count starts again from zero after an admin reset.
int OperatorService::requestCount(const QString& path) const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(), [&](const ServiceRequest& r) { return r.path == path; }));
}

QByteArray OperatorService::encryptText(const QByteArray& plain)
{
    // The signing constant is both key and IV, as the client reads it.
    const QByteArray key = build::dataCipherKey();
    // AES-128 in CBC mode reads 16 bytes from each of key and IV, so the constant must be at least
    // that long.
    const QByteArray iv = key;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough for any input, an empty one
    // included.
    QByteArray out(plain.size() + 32, Qt::Uninitialized);
    int n1 = 0;
    int n2 = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    // Writes the last padded block right behind the n1 bytes of the update. For 20 bytes of text
    // n1 is 16 and n2 is 16, so 32 bytes remain after the cut below.
    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
    out.truncate(n1 + n2);
    return out.toBase64();
}

// Without data the member is missing altogether, which differs from a JSON null. With `encrypt`
// the data is turned into JSON text and sent as one Base64 text, while errCode and msg stay
// readable.
QByteArray OperatorService::envelope(int errCode, const QString& msg, const std::optional<Json>& data, bool encrypt)
{
    Json env{{"errCode", errCode}, {"msg", msg.toStdString()}};
    if (data) {
        if (encrypt)
            env["data"] = encryptText(QByteArray::fromStdString(data->dump())).toStdString();
        else
            env["data"] = *data;
    }
    return QByteArray::fromStdString(env.dump());
}

QString OperatorService::expectedSignature(const QString& deviceId, const QString& timestamp)
{
    QString joined;
    // The order of these items is part of the signature, and they are joined with nothing between
    // them. Blank items add nothing, so a request without a device id is signed over the other
    // five.
    for (const QString& item : {QStringLiteral("official"), build::appKey(), deviceId, QStringLiteral("macos"), timestamp,
                                build::signKey()}) {
        if (!item.trimmed().isEmpty())
            joined += item;
    }
    return QString::fromLatin1(QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Md5).toHex());
}

void OperatorService::incomingConnection(qintptr socketDescriptor)
{
    if (isHttps()) {
        auto* socket = new QSslSocket(this);
        // When the descriptor cannot be taken over, the socket is deleted at once: serve() has not
        // run yet, so nothing else would delete it before the service itself goes.
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // The handlers are connected before the handshake starts, so no decrypted bytes can arrive
        // unnoticed. Certificate and key must be set by then as well.
        serve(socket);
        socket->startServerEncryption();
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    serve(socket);
}

void OperatorService::serve(QTcpSocket* socket)
{
    // Shared with the read handler below and freed along with it when the socket is deleted.
    auto pending = std::make_shared<Pending>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
        if (pending->done) {
            // Anything after the one request of this connection is dropped,
            // not buffered.
            socket->readAll();
            return;
        }
        auto refuse = [&](int status, const char* why) {
            // Marks the connection as finished first, so whatever the client still sends is thrown
            // away by the test above.
            pending->done = true;
            pending->buffer.clear();
            socket->readAll();
            writeReply(socket, refusal(status, why));
        };
        // Only the new bytes (and the three before them) can complete the head.
        const qsizetype scanFrom = std::max<qsizetype>(0, pending->buffer.size() - 3);
        // scanFrom has to be taken before this append. If the buffer ends in "\r\n\r" and the next
        // chunk is "\n", starting three bytes back still finds the end of the head.
        pending->buffer += socket->readAll();
        // The head is parsed once. Later chunks skip this block and only bring the body closer to
        // its full length.
        if (pending->headEnd < 0) {
            pending->headEnd = pending->buffer.indexOf("\r\n\r\n", scanFrom);
            if (pending->headEnd < 0) {
                // Stops a head that does not end from filling memory; the test after this block
                // catches one that ends but is too long.
                if (pending->buffer.size() > kMaxHeadBytes)
                    refuse(431, "request head too large");
                return;
            }
            if (pending->headEnd > kMaxHeadBytes)
                return refuse(431, "request head too large");
            // Lines are split at the line feed, and the carriage return goes with the trim of each
            // line.
            const QList<QByteArray> lines = pending->buffer.left(pending->headEnd).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            ServiceRequest& request = pending->request;
            request.method = requestLine.value(0);
            QByteArray target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                // A line without a colon, or with nothing before it, is not a header and is
                // skipped.
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                    bool ok = false;
                    pending->contentLength = value.toLongLong(&ok);
                    if (!ok || pending->contentLength < 0)
                        return refuse(400, "bad content length");
                    // Decided from the header alone, before the body has been collected.
                    if (pending->contentLength > kMaxBodyBytes)
                        return refuse(413, "request body too large");
                }
            }
            if (target.startsWith("http://") || target.startsWith("https://")) {
                request.viaAbsoluteTarget = true;
                const QUrl u = QUrl::fromEncoded(target);
                target = u.path(QUrl::FullyEncoded).toUtf8() + (u.hasQuery() ? "?" + u.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
            }
            const qsizetype q = target.indexOf('?');
            // The path keeps its percent escapes, while the query values below are decoded.
            request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
            if (q >= 0) {
                const QUrlQuery query(QString::fromUtf8(target.mid(q + 1)));
                for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
                    request.query.append({k, v});
            }
            request.secure = isHttps();
        }
        // The 4 is the length of the blank line. With the head ending at 120 and a body of 10
        // bytes, 134 bytes must have arrived.
        if (pending->buffer.size() < pending->headEnd + 4 + pending->contentLength)
            return;
        pending->done = true;
        ServiceRequest request = std::move(pending->request);
        // Takes exactly the announced length; extra bytes are dropped with the buffer.
        request.body = pending->buffer.mid(pending->headEnd + 4, pending->contentLength);
        pending->buffer.clear();
        dispatch(socket, std::move(request));
    });
}

std::optional<ServiceSwitch> OperatorService::takeSwitch(const QString& path)
{
    auto it = m_switches.find(path);
    if (it == m_switches.end()) {
        for (auto p = m_switches.begin(); p != m_switches.end(); ++p) {
            if (p->first.endsWith(u'*') && path.startsWith(p->first.chopped(1))) {
                it = p;
                break;
            }
        }
    }
    if (it == m_switches.end())
        return std::nullopt;
    // Copied before the count goes down, because the entry may be erased on the next line. With
    // times 2 it serves two requests and is then gone; zero or a negative number keeps it for
    // good.
    ServiceSwitch sw = it->second;
    if (it->second.times > 0 && --it->second.times == 0)
        m_switches.erase(it);
    return sw;
}

void OperatorService::dispatch(QTcpSocket* socket, ServiceRequest request)
{
    // Logged before any switch applies, so dropped, delayed and held requests are listed and
    // counted too.
    m_requests.append(request);
    emit requestReceived(request);
    std::optional<ServiceSwitch> sw;
    // Admin paths are left out, so a switch on "*" cannot block the request that would remove it.
    if (!request.path.startsWith(u"/admin/"))
        sw = takeSwitch(request.path);
    // The client may hang up while its reply is delayed or held. The socket then deletes itself,
    // and this pointer turns null instead of dangling.
    QPointer<QTcpSocket> guard(socket);
    // Holds copies of all it needs, since it may run long after dispatch() has returned. The first
    // match decides, in this order: drop, raw body, redirect, HTTP status, business code, real
    // answer.
    auto respond = [this, guard, request, sw] {
        if (!guard)
            return;
        if (sw && sw->drop) {
            guard->abort();
            return;
        }
        if (sw && sw->rawBody)
            return writeReply(guard, jsonReply(sw->httpStatus ? sw->httpStatus : 200, *sw->rawBody));
        if (sw && sw->httpStatus >= 300 && sw->httpStatus < 400)
            return writeReply(guard, redirectReply(sw->httpStatus, sw->location));
        // The envelope repeats the HTTP status unless the switch gives a code of its own: 503
        // alone sends errCode 503.
        if (sw && sw->httpStatus)
            return writeReply(guard, jsonReply(sw->httpStatus, envelope(sw->httpErrCode.value_or(sw->httpStatus), sw->message, std::nullopt, false)));
        // A business error travels with HTTP 200, as the world's own errors do.
        if (sw && sw->businessCode)
            return writeReply(guard, jsonReply(200, envelope(sw->businessCode, sw->message, std::nullopt, false)));
        ServiceReply reply;
        // The world is asked only when no switch has replied. A delayed or held request is worked
        // out when it is released, so it sees the world as it is then.
        try {
            reply = answer(request);
        } catch (const std::exception&) {
            // A request the world cannot handle fails alone; the service goes on.
            reply = jsonReply(500, envelope(500, QStringLiteral("internal error"), std::nullopt, false));
        }
        writeReply(guard, reply);
    };
    // Holding goes before delaying: a switch with both waits for releaseHeld(), and its delay is
    // not used.
    if (sw && sw->hold)
        m_held.append(respond);
    else if (sw && sw->delayMs > 0)
        QTimer::singleShot(sw->delayMs, this, respond);
    else
        respond();
}

Json OperatorService::maskedRequest(const ServiceRequest& r)
{
    Json headers = Json::object();
    for (const auto& [k, v] : r.headers) {
        const QByteArray name = k.toLower();
        QByteArray value = v;
        // Keeps the word Bearer, so the list still shows which kind of authorization was sent.
        if (name == "authorization")
            value = v.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0 ? QByteArray("Bearer ***") : QByteArray("***");
        else if (name == QByteArray(kAdminTokenHeader).toLower())
            value = "***";
        headers[name.toStdString()] = value.toStdString();
    }
    Json query = Json::object();
    for (const auto& [k, v] : r.query)
        query[k.toStdString()] = isSecretField(k.toStdString()) ? std::string("***") : v.toStdString();
    std::string body = r.body.toStdString();
    if (auto parsed = parseJsonBounded(r.body); parsed && parsed->is_object()) {
        bool masked = false;
        for (auto& [k, v] : parsed->items()) {
            if (isSecretField(k)) {
                v = "***";
                masked = true;
            }
        }
        // The body is written anew only if something was masked; otherwise the list shows the
        // exact text that was received.
        if (masked)
            body = parsed->dump();
    }
    return Json{{"method", r.method.toStdString()}, {"path", r.path.toStdString()}, {"query", query},
                {"headers", headers}, {"body", body}};
}

void OperatorService::releaseHeld()
{
    // The list is emptied before the replies run, so a request held in the meantime joins a new
    // list and does not change the one being walked.
    const auto held = std::exchange(m_held, {});
    for (const auto& respond : held)
        respond();
}

// The token is checked before the path, so an unknown admin path gives 401 without it. With it the
// result is empty, which answer() turns into a 404.
std::optional<ServiceReply> OperatorService::admin(const ServiceRequest& request)
{
    const QByteArray given = request.header(kAdminTokenHeader);
    // Compared in time that does not depend on where the texts differ.
    unsigned char diff = given.size() == m_adminToken.size() ? 0 : 1;
    for (qsizetype i = 0; i < m_adminToken.size(); ++i)
        diff |= static_cast<unsigned char>((i < given.size() ? given[i] : 0) ^ m_adminToken[i]);
    if (diff != 0)
        return refusal(401, "admin token required");

    // The list ends with this very request, because dispatch() logs before it answers.
    if (request.path == u"/admin/requests") {
        Json list = Json::array();
        for (const auto& r : m_requests)
            list.push_back(maskedRequest(r));
        return jsonReply(200, QByteArray::fromStdString(list.dump()));
    }
    if (request.path == u"/admin/code") {
        // The live verification code of an account, for tests that sign up
        // or reset a password the way a user would.
        const auto code = m_world.issuedCode(request.queryValue(QStringLiteral("account")));
        if (!code)
            return refusal(404, "no live code for this account");
        return jsonReply(200, QByteArray::fromStdString(Json{{"code", code->toStdString()}}.dump()));
    }
    // Removes the switches and the log, this request's own entry included, so counting starts from
    // zero. The world's data and the held replies stay.
    if (request.path == u"/admin/reset") {
        m_switches.clear();
        m_requests.clear();
        return jsonReply(200, "{}");
    }
    if (request.path == u"/admin/rewards") {
        // {"day": "yyyy-MM-dd" or null (the clock's day again), "seed": n,
        // "outcome": minutes won by every draw (0: nothing) or null (the
        // seeded draw again), "free_member": whether the free membership is
        // offered}; members left out stay as they are.
        const auto parsed = parseJsonBounded(request.body);
        if (!parsed || !parsed->is_object())
            return refusal(400, "the body must be a JSON object");
        const Json& j = *parsed;
        // Two layers tell three cases apart: outer empty means that the member was left out, inner
        // empty means null and thus the clock's day, and a date sets that day.
        std::optional<std::optional<QDate>> day;
        if (const auto it = j.find("day"); it != j.end()) {
            if (it->is_null()) {
                day.emplace(std::nullopt);
            } else {
                // A value that is not a text becomes an invalid date, so it meets the same refusal
                // as a badly written one.
                const QDate d = it->is_string() ? QDate::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODate)
                                                : QDate();
                if (!d.isValid())
                    return refusal(400, "\"day\" must be a date yyyy-MM-dd or null");
                day.emplace(d);
            }
        }
        const auto seed = j.find("seed");
        if (seed != j.end() && (!seed->is_number_integer() || seed->get<qint64>() < 0 || seed->get<qint64>() > 0xFFFFFFFFLL))
            return refusal(400, "\"seed\" must be a whole number from 0 to 4294967295");
        const auto outcome = j.find("outcome");
        if (outcome != j.end() && !outcome->is_null() && (!outcome->is_number_integer() || outcome->get<qint64>() < 0))
            return refusal(400, "\"outcome\" must be a non-negative whole number of minutes or null");
        const auto free = j.find("free_member");
        if (free != j.end() && !free->is_boolean())
            return refusal(400, "\"free_member\" must be true or false");
        // Changes start only here, after every member has passed its check, so a refused request
        // leaves the world as it was.
        if (free != j.end())
            m_world.data()["rewards"]["free_member"]["available"] = free->get<bool>() ? 1 : 0;
        if (day)
            m_world.setRewardDay(*day);
        if (seed != j.end())
            m_world.setDrawSeed(quint32(seed->get<qint64>()));
        if (outcome != j.end())
            m_world.setDrawOutcome(outcome->is_null() ? std::nullopt : std::optional<qint64>(outcome->get<qint64>()));
        return jsonReply(200, "{}");
    }
    if (request.path == u"/admin/switch") {
        const auto parsed = parseJsonBounded(request.body);
        if (!parsed || !parsed->is_object())
            return refusal(400, "the body must be a JSON object");
        const Json& j = *parsed;
        constexpr qint64 kIntMin = std::numeric_limits<int>::min();
        // The values are read as 64-bit numbers and checked against these limits, so the
        // conversions to int below cannot change them.
        constexpr qint64 kIntMax = std::numeric_limits<int>::max();
        std::optional<qint64> businessCode, httpStatus, httpErrCode, delayMs, times;
        std::optional<std::string> message, location, path;
        std::optional<bool> drop;
        const char* wrong = nullptr;
        if (!readMember(j, "business_code", businessCode, kIntMin, kIntMax))
            wrong = "\"business_code\" must be an integer";
        else if (!readMember(j, "http_status", httpStatus, 0, 999))
            wrong = "\"http_status\" must be an integer from 0 to 999";
        else if (!readMember(j, "http_err_code", httpErrCode, kIntMin, kIntMax))
            wrong = "\"http_err_code\" must be an integer";
        else if (!readMember(j, "delay_ms", delayMs, 0, 24 * 3600 * 1000))
            wrong = "\"delay_ms\" must be a non-negative integer";
        else if (!readMember(j, "times", times, kIntMin, kIntMax))
            wrong = "\"times\" must be an integer";
        else if (!readMember(j, "msg", message))
            wrong = "\"msg\" must be a text";
        else if (!readMember(j, "location", location))
            wrong = "\"location\" must be a text";
        else if (!readMember(j, "path", path))
            wrong = "\"path\" must be a text";
        else if (!readMember(j, "drop", drop))
            wrong = "\"drop\" must be true or false";
        // The chain above stops at the first bad member, so the answer names that one and no
        // switch is set.
        if (wrong)
            return refusal(400, wrong);
        ServiceSwitch sw;
        sw.businessCode = int(businessCode.value_or(0));
        sw.message = QString::fromStdString(message.value_or(std::string()));
        sw.httpStatus = int(httpStatus.value_or(0));
        // Left empty when not given, so that dispatch() can fall back to the HTTP status.
        if (httpErrCode)
            sw.httpErrCode = int(*httpErrCode);
        if (location)
            sw.location = QString::fromStdString(*location);
        sw.delayMs = delayMs.value_or(0);
        sw.drop = drop.value_or(false);
        // Without "times" the switch lasts until a reset: -1 is not counted down.
        sw.times = int(times.value_or(-1));
        setSwitch(QString::fromStdString(path.value_or(std::string())), sw);
        return jsonReply(200, "{}");
    }
    return std::nullopt;
}

// The order of the steps matters: admin paths, redirect chains, web pages and paths outside the
// API come before the signature check, as their callers do not sign. Paths under /api/ then need
// the signature, and those that are not public a token as well.
ServiceReply OperatorService::answer(const ServiceRequest& request)
{
    const QString& path = request.path;
    if (path.startsWith(u"/admin/")) {
        if (auto r = admin(request))
            return *r;
        return jsonReply(404, "{}");
    }
    // Redirect chains for resolver tests: /hop/N redirects N times.
    if (path.startsWith(u"/hop/")) {
        // "/hop/2" leads to "/hop/1", then "/hop/0", which answers "final". Text that is not a
        // number converts to 0 and ends the chain too.
        const int n = path.mid(5).toInt();
        if (n > 0)
            return redirectReply(302, QStringLiteral("/hop/%1").arg(n - 1));
        return ServiceReply{200, {{"Content-Type", "text/plain"}}, "final"};
    }
    // Web pages and their redirects come from a browser, without the
    // client's signed headers.
    if (auto page = m_world.handlePage(request)) {
        ServiceReply reply{page->status, {}, page->body};
        if (!page->contentType.isEmpty())
            reply.headers.append({"Content-Type", page->contentType});
        if (!page->location.isEmpty())
            reply.headers.append({"Location", page->location});
        // Keeps the browser from storing the page, so a later visit asks the service again.
        reply.headers.append({QByteArray("Cache-Control"), QByteArray("no-store")});
        return reply;
    }
    if (!path.startsWith(u"/api/")) {
        if (auto outside = m_world.handleOutside(request))
            return ServiceReply{200, {{"Content-Type", outside->contentType}}, outside->body};
        return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
    }

    // The client's base-address probe asks before it signs anything: a plain
    // GET of the ping path only says the service is there.
    if (path == u"/api/ping" && request.header("x-app-key").isEmpty())
        return jsonReply(200, envelope(0, QStringLiteral("ok"), std::nullopt, false));

    const QString deviceId = QString::fromUtf8(request.header("x-app-device-id"));
    const QString timestamp = QString::fromUtf8(request.header("x-app-ts"));
    // The signature is rebuilt from the device id and timestamp that the request itself carries.
    // The timestamp must be present, while the device id may be empty.
    if (request.header("x-app-key") != build::appKey().toUtf8() || request.header("x-app-platform") != "macos" ||
        timestamp.isEmpty() || QString::fromUtf8(request.header("x-app-sg")) != expectedSignature(deviceId, timestamp))
        return jsonReply(403, envelope(403, QStringLiteral("bad signature"), std::nullopt, false));

    if (path.startsWith(u"/api/redirect/")) {
        const std::string name = path.mid(14).toStdString();
        const Json& redirects = m_world.data()["redirects"];
        // A world without redirects gives false here as well, so the answer is a 404.
        if (!redirects.contains(name))
            return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
        return redirectReply(302, QString::fromStdString(redirects[name].get<std::string>()));
    }
    // An agreement is a document in the envelope (its HTML) or, given as an
    // address, a redirect to where it is kept.
    if (path.startsWith(u"/api/agreement/")) {
        const QStringList parts = path.mid(15).split(u'/');
        const Json& agreements = m_world.data()["agreements"];
        const std::string type = parts.value(0).toStdString();
        // The rest of the path must be exactly a type and this app's key; an extra slash makes a
        // third part and gives a 404.
        if (parts.size() != 2 || parts[1] != build::appKey() || !agreements.contains(type))
            return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
        const Json& agreement = agreements[type];
        if (agreement.is_string())
            return redirectReply(302, QString::fromStdString(agreement.get<std::string>()));
        return jsonReply(200, envelope(0, QStringLiteral("ok"), agreement, m_encrypt));
    }

    // Stays empty on public paths, so their handlers must not count on a user.
    QString uid;
    if (!m_world.isPublic(path)) {
        const QByteArray auth = request.header("authorization");
        // The 7 is the length of "Bearer " with its space, so a header with no token behind it is
        // refused here.
        if (!auth.startsWith("Bearer ") || auth.size() <= 7)
            return jsonReply(401, envelope(401, QStringLiteral("token required"), std::nullopt, false));
        const auto user = m_world.userOfToken(QString::fromUtf8(auth.mid(7)));
        // A token that no longer belongs to a user is a business error with HTTP 200, unlike a
        // missing token, which gives HTTP 401.
        if (!user)
            return jsonReply(200, envelope(3, QStringLiteral("session expired"), std::nullopt, false));
        uid = *user;
    }
    const auto reply = m_world.handle(request, uid);
    if (!reply)
        return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
    if (m_rewrite) {
        Json env{{"errCode", reply->errCode}, {"msg", reply->msg.toStdString()}};
        if (reply->data)
            env["data"] = *reply->data;
        // The hook works on the plain envelope, so encryption has to come after it. The test for
        // "data" is made afterwards because the hook may have added or removed it.
        m_rewrite(path, env);
        if (m_encrypt && env.contains("data"))
            env["data"] = encryptText(QByteArray::fromStdString(env["data"].dump())).toStdString();
        return jsonReply(200, QByteArray::fromStdString(env.dump()));
    }
    return jsonReply(200, envelope(reply->errCode, reply->msg, reply->data, m_encrypt));
}

}  // namespace qel::service
