#pragma once
// Every call to the operator's service goes through QelApi::call: the path
// check, de-duplication of identical state-changing requests, the identity
// headers with the signed time stamp, the bearer token, and the reading of
// the service's envelope (with its enciphered "data") into a value or a
// QelApiException.

#include "core/api/api_readers.h"
#include "vpn_core/core/http_client/http_engine.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qel {

struct ApiCall {
    QString path;
    QString method = QStringLiteral("GET");
    std::optional<api::Json> query;
    std::optional<api::Json> body;
    bool mutation = false;
    bool allowRedirect = false;
    bool auth = true;
    // Told the HTTP status and the business code known when the call ends.
    std::function<void(std::optional<int> status, std::optional<int> businessCode)> onStatus;
};

class QelApi : public std::enable_shared_from_this<QelApi> {
public:
    // The longest answer body read; longer ones fail like a malformed answer.
    static constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;
    // Every answer passes here before anything reads it, so every text of
    // the service a screen shows and every list it holds is bounded once:
    // the message (read at a glance, as a toast or an error state) is cut
    // like any readable text, every other text to kMaxAnswerText
    // characters (addresses and documents fit), and every list to
    // kMaxAnswerList items (the server list's groups hold thousands of
    // lines), each cut list noted in the log.
    static constexpr qsizetype kMaxAnswerText = 4096;
    static constexpr qsizetype kMaxAnswerList = 5000;
    static void boundAnswer(api::Json& envelope, const QString& path);

    using UnauthorizedCallback = std::function<QCoro::Task<void>()>;

    QelApi(QString deviceId, QString deviceName, std::shared_ptr<HttpEngine> engine, UnauthorizedCallback onUnauthorized,
           std::optional<QString> token, QString userAgent, QString version);

    // The "data" of the answer (absent when it has none), or {"url": ...} for
    // a followed redirect. Throws QelApiException; errors that have nothing
    // to do with the service pass through as raised.
    QCoro::Task<std::optional<api::Json>> call(ApiCall call);

    // MD5 (lower-case hex) of "official", the key, the device id, "macos",
    // the time stamp and the signing constant, blank items left out.
    static QString signature(const QString& deviceId, const QString& appKey, const QString& timestamp);
    // The envelope with "data" deciphered; throws QelApiException (-2), also
    // for JSON nested deeper than kMaxJsonDepth.
    static api::Json decode(const api::Json& body);
    static api::Json decode(const QByteArray& textBody);
    // Lower-case hex SHA-256 of the token.
    static QString tokenFingerprint(const QString& token);
    // AES-128-CBC/PKCS7 with the signing constant as key and IV (or the
    // given ones); throws on any fault.
    static QByteArray decrypt(const QByteArray& cipher);
    static QByteArray decrypt(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv);
    // Whether a path lies inside the service's "/api/" tree, after decoding.
    static bool isAllowedPath(const QString& path);
    // The de-duplication key of a request.
    static QString dedupKey(const ApiCall& call);

    const std::shared_ptr<HttpEngine>& engine() const { return m_engine; }
    const QSet<QString>& inFlight() const { return m_inFlight; }
    bool expiring() const { return m_expiring; }
    QString deviceId() const { return m_deviceId; }

    // The bearer token; replaced by the sign-in flow, cleared on expiry.
    std::optional<QString> token;
    // Told when a request got no answer at all (no HTTP status); answers the
    // base address the service is found under now, if it knows one. A
    // request that failed on another address is sent once more there.
    using NetworkFailureCallback = std::function<QCoro::Task<std::optional<QString>>()>;
    NetworkFailureCallback onNetworkFailure;

private:
    struct Outcome {
        std::optional<int> status;
        std::optional<int> business;
        bool unanswered = false;
    };
    QCoro::Task<std::optional<api::Json>> send(ApiCall call, bool mayMove);
    QCoro::Task<std::optional<api::Json>> perform(ApiCall call, std::optional<QString> requestToken,
                                                  std::shared_ptr<Outcome> outcome);
    QCoro::Task<void> expireSession(std::optional<QString> requestToken);
    QList<QPair<QByteArray, QByteArray>> headers(bool auth, const QString& timestamp) const;

    std::shared_ptr<HttpEngine> m_engine;
    QString m_platform = QStringLiteral("macos");
    QString m_deviceId;
    QString m_version;
    QString m_deviceName;
    QString m_userAgent;
    UnauthorizedCallback m_onUnauthorized;
    QSet<QString> m_inFlight;
    bool m_expiring = false;
};

}  // namespace qel
