#pragma once
// One request of an HTTP engine: what to send and which answers count as success.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace qel {

class CancelToken;

struct HttpRequest {
    QByteArray method = "GET";
    // Appended to the engine's base address; an absolute address is used as it is.
    QString path;
    // Query parameters in order; values are percent-encoded when sent.
    QList<QPair<QString, QString>> query;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    bool followRedirects = false;
    // Statuses in [acceptMin, acceptMax] are answers; others are failures.
    int acceptMin = 200;
    int acceptMax = 299;
    // Bodies longer than this are not read (0: no limit); the answer comes
    // with an empty body and `bodyTooLarge` set.
    qint64 maxBodyBytes = 0;
    std::shared_ptr<CancelToken> cancel;
};

}  // namespace qel
