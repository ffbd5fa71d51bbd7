#pragma once
// The local operator service over loopback HTTP or HTTPS: checks the identity
// headers, the signature and the bearer token, answers from its world in the
// service's envelope (optionally with enciphered "data"), obeys per-path
// switches and records every request. Admin paths for out-of-process tests:
// GET /admin/requests, GET /admin/code?account=..., POST /admin/switch,
// POST /admin/rewards (the service day, the draw's seed or outcome),
// POST /admin/reset; each needs the
// admin token of this run (random per service) in the "X-Admin-Token" header.

#include "service/service_switch.h"
#include "service/service_world.h"

#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <functional>

namespace qel::service {

// Limits of one request: a head or body beyond them is refused (431, 413).
inline constexpr qsizetype kMaxHeadBytes = 64 * 1024;
inline constexpr qsizetype kMaxBodyBytes = 8 * 1024 * 1024;

struct ServiceReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

class OperatorService : public QTcpServer {
    Q_OBJECT
public:
    explicit OperatorService(QObject* parent = nullptr);
    ~OperatorService() override;

    // HTTPS when a certificate and key are given; always on loopback.
    bool start(quint16 port = 0, const QSslCertificate& certificate = QSslCertificate(), const QSslKey& key = QSslKey());
    quint16 port() const { return serverPort(); }
    QString baseUrl() const;
    bool isHttps() const { return !m_certificate.isNull(); }

    ServiceWorld& world() { return m_world; }
    void setEncryptData(bool on) { m_encrypt = on; }
    // "path" is exact; a path ending in '*' covers every path with that prefix.
    void setSwitch(const QString& path, const ServiceSwitch& sw) { m_switches[path] = sw; }
    void clearSwitches() { m_switches.clear(); }
    // A service that answers what a test wants: every envelope the world
    // answers on an /api/ path is handed to `rewrite` before it goes out
    // (none: as the world made it).
    using AnswerRewrite = std::function<void(const QString& path, Json& envelope)>;
    void setAnswerRewrite(AnswerRewrite rewrite) { m_rewrite = std::move(rewrite); }

    // The admin paths' token: 43 random base64url characters, new per service.
    const QByteArray& adminToken() const { return m_adminToken; }
    static constexpr const char* kAdminTokenHeader = "X-Admin-Token";

    // Answers of "hold" switches wait here, in arrival order, until released,
    // so a test decides when a request ends.
    int heldCount() const { return int(m_held.size()); }
    void releaseHeld();

    // Every request as it arrived (in-process tests check what the client
    // sent). What leaves the process through /admin/requests is masked.
    const QList<ServiceRequest>& requests() const { return m_requests; }
    int requestCount(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    // The envelope text of a reply and the data cipher, as the client expects them.
    static QByteArray envelope(int errCode, const QString& msg, const std::optional<Json>& data, bool encrypt);
    static QByteArray encryptText(const QByteArray& plain);
    static QString expectedSignature(const QString& deviceId, const QString& timestamp);
    // A request as /admin/requests shows it: bearer tokens, the admin token
    // and the sign-in secrets of bodies and queries replaced by "***".
    static Json maskedRequest(const ServiceRequest& request);

signals:
    void requestReceived(const qel::service::ServiceRequest& request);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void serve(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, ServiceRequest request);
    ServiceReply answer(const ServiceRequest& request);
    std::optional<ServiceReply> admin(const ServiceRequest& request);
    std::optional<ServiceSwitch> takeSwitch(const QString& path);

    ServiceWorld m_world;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_encrypt = false;
    std::map<QString, ServiceSwitch> m_switches;
    QList<ServiceRequest> m_requests;
    QByteArray m_adminToken;
    QList<std::function<void()>> m_held;
    AnswerRewrite m_rewrite;
};

}  // namespace qel::service
