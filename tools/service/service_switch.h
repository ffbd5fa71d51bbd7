#pragma once
// A switch on one service path: answers a business error, an HTTP error, a
// redirect, a delay or a dropped connection instead of the normal answer.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qel::service {

struct ServiceSwitch {
    int businessCode = 0;           // envelope "errCode" with HTTP 200 (0: none)
    QString message;                // envelope "msg" of an error
    int httpStatus = 0;             // answer this status (0: normal)
    std::optional<int> httpErrCode; // "errCode" in the body of the HTTP error
    std::optional<QString> location;// "Location" of a 3xx status (none: header left out)
    qint64 delayMs = 0;             // answer late
    bool hold = false;              // answer only when released (OperatorService::releaseHeld)
    bool drop = false;              // close the connection without an answer
    std::optional<QByteArray> rawBody; // answer this body (as JSON) instead
    int times = -1;                 // requests it applies to; -1: until cleared
};

// One request as the service saw it.
struct ServiceRequest {
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool secure = false;
    bool viaAbsoluteTarget = false;  // the request line held a full address (sent to a proxy)

    QByteArray header(const QByteArray& name) const;
    QString queryValue(const QString& name) const;
};

}  // namespace qel::service
