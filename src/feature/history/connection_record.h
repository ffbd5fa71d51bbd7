#pragma once
// One finished connection of the usage history.

#include "core/api/api_readers.h"

#include <QDateTime>

namespace qel {

struct ConnectionRecord {
    QString countryName;   // "cn"
    QString englishName;   // "en"
    QString isoCode;       // "iso"
    QDateTime start;       // "start", milliseconds since the epoch
    QDateTime end;         // "end"
    qint64 up = 0;         // "up", bytes sent
    qint64 down = 0;       // "down", bytes received
    QString lineName;      // "line", written when not empty
    qint64 nodeId = 0;     // "node", written when above 0
    qint64 group = 0;      // "group", written when above 0
    bool isAuto = false;   // "auto", written only when true
    QString mode;          // "mode", written when not empty

    qint64 durationMs() const { return start.msecsTo(end); }
    // (up + down) over the whole seconds of the duration; 0 under one second.
    double averageBytesPerSecond() const;

    bool operator==(const ConnectionRecord&) const = default;

    api::Json toJson() const;
    // Throws QelError for a record that cannot be read ("start" or "end" not
    // a number, a count that is neither a number nor absent).
    static ConnectionRecord fromJson(const api::Json& json);
};

}  // namespace qel
