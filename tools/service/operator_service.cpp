#include "service/operator_service.h"

#include "core/api/build_settings.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <openssl/evp.h>

namespace qel::service {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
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
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

ServiceReply jsonReply(int status, QByteArray body)
{
    return ServiceReply{status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
}

ServiceReply redirectReply(int status, const std::optional<QString>& location)
{
    ServiceReply r{status, {}, {}};
    if (location)
        r.headers.append({"Location", location->toUtf8()});
    return r;
}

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
    bool done = false;
};

}  // namespace

OperatorService::OperatorService(QObject* parent) : QTcpServer(parent) {}
OperatorService::~OperatorService() = default;

bool OperatorService::start(quint16 port, const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
    return listen(QHostAddress::LocalHost, port);
}

QString OperatorService::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(isHttps() ? u"https" : u"http").arg(serverPort());
}

int OperatorService::requestCount(const QString& path) const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(), [&](const ServiceRequest& r) { return r.path == path; }));
}

QByteArray OperatorService::encryptText(const QByteArray& plain)
{
    const QByteArray key = build::aesKey();
    const QByteArray iv = build::aesIv();
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + 32, Qt::Uninitialized);
    int n1 = 0;
    int n2 = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
    out.truncate(n1 + n2);
    return out.toBase64();
}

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
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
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
    auto pending = std::make_shared<Pending>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
        if (pending->done)
            return;
        pending->buffer += socket->readAll();
        const qsizetype headEnd = pending->buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = pending->buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        ServiceRequest request;
        request.method = requestLine.value(0);
        QByteArray target = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        if (pending->buffer.size() < headEnd + 4 + contentLength)
            return;
        pending->done = true;
        request.body = pending->buffer.mid(headEnd + 4, contentLength);
        if (target.startsWith("http://") || target.startsWith("https://")) {
            request.viaAbsoluteTarget = true;
            const QUrl u = QUrl::fromEncoded(target);
            target = u.path(QUrl::FullyEncoded).toUtf8() + (u.hasQuery() ? "?" + u.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
        }
        const qsizetype q = target.indexOf('?');
        request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
        if (q >= 0) {
            const QUrlQuery query(QString::fromUtf8(target.mid(q + 1)));
            for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
                request.query.append({k, v});
        }
        request.secure = isHttps();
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
    ServiceSwitch sw = it->second;
    if (it->second.times > 0 && --it->second.times == 0)
        m_switches.erase(it);
    return sw;
}

void OperatorService::dispatch(QTcpSocket* socket, ServiceRequest request)
{
    m_requests.append(request);
    emit requestReceived(request);
    std::optional<ServiceSwitch> sw;
    if (!request.path.startsWith(u"/admin/"))
        sw = takeSwitch(request.path);
    QPointer<QTcpSocket> guard(socket);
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
        if (sw && sw->httpStatus)
            return writeReply(guard, jsonReply(sw->httpStatus, envelope(sw->httpErrCode.value_or(sw->httpStatus), sw->message, std::nullopt, false)));
        if (sw && sw->businessCode)
            return writeReply(guard, jsonReply(200, envelope(sw->businessCode, sw->message, std::nullopt, false)));
        writeReply(guard, answer(request));
    };
    if (sw && sw->delayMs > 0)
        QTimer::singleShot(sw->delayMs, this, respond);
    else
        respond();
}

std::optional<ServiceReply> OperatorService::admin(const ServiceRequest& request)
{
    if (request.path == u"/admin/requests") {
        Json list = Json::array();
        for (const auto& r : m_requests) {
            Json headers = Json::object();
            for (const auto& [k, v] : r.headers)
                headers[k.toLower().toStdString()] = v.toStdString();
            Json query = Json::object();
            for (const auto& [k, v] : r.query)
                query[k.toStdString()] = v.toStdString();
            list.push_back(Json{{"method", r.method.toStdString()}, {"path", r.path.toStdString()}, {"query", query},
                                {"headers", headers}, {"body", r.body.toStdString()}});
        }
        return jsonReply(200, QByteArray::fromStdString(list.dump()));
    }
    if (request.path == u"/admin/reset") {
        m_switches.clear();
        m_requests.clear();
        return jsonReply(200, "{}");
    }
    if (request.path == u"/admin/switch") {
        Json j;
        try {
            j = Json::parse(request.body.constBegin(), request.body.constEnd());
        } catch (const nlohmann::json::exception&) {
            return jsonReply(400, "{}");
        }
        ServiceSwitch sw;
        sw.businessCode = j.value("business_code", 0);
        sw.message = QString::fromStdString(j.value("msg", std::string()));
        sw.httpStatus = j.value("http_status", 0);
        if (j.contains("http_err_code"))
            sw.httpErrCode = j["http_err_code"].get<int>();
        if (j.contains("location"))
            sw.location = QString::fromStdString(j["location"].get<std::string>());
        sw.delayMs = j.value("delay_ms", 0);
        sw.drop = j.value("drop", false);
        sw.times = j.value("times", -1);
        setSwitch(QString::fromStdString(j.value("path", std::string())), sw);
        return jsonReply(200, "{}");
    }
    return std::nullopt;
}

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
        const int n = path.mid(5).toInt();
        if (n > 0)
            return redirectReply(302, QStringLiteral("/hop/%1").arg(n - 1));
        return ServiceReply{200, {{"Content-Type", "text/plain"}}, "final"};
    }
    if (!path.startsWith(u"/api/"))
        return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));

    // The client's base-address probe asks before it signs anything: a plain
    // GET of the ping path only says the service is there.
    if (path == u"/api/ping" && request.header("x-app-key").isEmpty())
        return jsonReply(200, envelope(0, QStringLiteral("ok"), std::nullopt, false));

    const QString deviceId = QString::fromUtf8(request.header("x-app-device-id"));
    const QString timestamp = QString::fromUtf8(request.header("x-app-ts"));
    if (request.header("x-app-key") != build::appKey().toUtf8() || request.header("x-app-platform") != "macos" ||
        timestamp.isEmpty() || QString::fromUtf8(request.header("x-app-sg")) != expectedSignature(deviceId, timestamp))
        return jsonReply(403, envelope(403, QStringLiteral("bad signature"), std::nullopt, false));

    if (path.startsWith(u"/api/redirect/")) {
        const std::string name = path.mid(14).toStdString();
        const Json& redirects = m_world.data()["redirects"];
        if (!redirects.contains(name))
            return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
        return redirectReply(302, QString::fromStdString(redirects[name].get<std::string>()));
    }
    if (path.startsWith(u"/api/agreement/")) {
        const QStringList parts = path.mid(15).split(u'/');
        const Json& agreements = m_world.data()["agreements"];
        const std::string type = parts.value(0).toStdString();
        if (parts.size() != 2 || parts[1] != build::appKey() || !agreements.contains(type))
            return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
        return redirectReply(302, QString::fromStdString(agreements[type].get<std::string>()));
    }

    QString uid;
    if (!m_world.isPublic(path)) {
        const QByteArray auth = request.header("authorization");
        if (!auth.startsWith("Bearer ") || auth.size() <= 7)
            return jsonReply(401, envelope(401, QStringLiteral("token required"), std::nullopt, false));
        const auto user = m_world.userOfToken(QString::fromUtf8(auth.mid(7)));
        if (!user)
            return jsonReply(200, envelope(3, QStringLiteral("session expired"), std::nullopt, false));
        uid = *user;
    }
    const auto reply = m_world.handle(request, uid);
    if (!reply)
        return jsonReply(404, envelope(404, QStringLiteral("not found"), std::nullopt, false));
    return jsonReply(200, envelope(reply->errCode, reply->msg, reply->data, m_encrypt));
}

}  // namespace qel::service
