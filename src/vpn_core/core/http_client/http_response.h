#pragma once
// An answer of an HTTP engine: status, head and body; bodies declared as JSON
// come decoded beside the raw bytes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <optional>

namespace qel {

struct HttpResponse {
    int status = 0;
    QUrl url;  // the address that was requested
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Set when the answer was declared as JSON and parsed.
    std::optional<nlohmann::ordered_json> json;
    // The body passed the request's size limit and was dropped unread.
    bool bodyTooLarge = false;

    // The value of a header, by case-insensitive name; empty when missing.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

}  // namespace qel
