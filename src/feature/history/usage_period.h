#pragma once
// Periods, grouping and sums of the usage history, and byte texts.

#include "feature/history/connection_record.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QTimeZone>

namespace qel {

enum class UsagePeriod { today, week, month };

struct UsagePeriodStart {
    // Local midnight of today, of this week's Monday, or of the month's first day.
    static QDateTime start(UsagePeriod period, const QDateTime& now);
};

// The records started at or after the period's start, in the given order.
QList<ConnectionRecord> recordsIn(const QList<ConnectionRecord>& records, UsagePeriod period, const QDateTime& now);

// Adjacent records of one local day (in zone, the system's time zone unless
// given) form one group, in list order.
QList<QPair<QDateTime, QList<ConnectionRecord>>> groupByDay(const QList<ConnectionRecord>& records,
                                                           const QTimeZone& zone = QTimeZone::systemTimeZone());

struct UsageSummary {
    qint64 upload = 0;
    qint64 download = 0;
    qint64 durationMs = 0;
    qint64 count = 0;

    static UsageSummary of(const QList<ConnectionRecord>& records, const QDateTime& since);
};

// "1023 B", "1.00 KB", "10.0 KB", "100 KB", ... up to "TB".
QString formatBytes(qint64 bytes);

}  // namespace qel
