/*
 * Cuts a record list down to a period, splits it into days, sums it and writes byte counts as
 * text. UsagePeriodStart::start turns a period into a local midnight, and recordsIn keeps what
 * began at or after it; groupByDay and UsageSummary::of take whatever list they are given. Nothing
 * here sorts, so the order of the records carries through.
 */
#include "feature/history/usage_period.h"

namespace qel {

QDateTime UsagePeriodStart::start(UsagePeriod period, const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    switch (period) {
    case UsagePeriod::today:
        return today.startOfDay();
    case UsagePeriod::week:
        // dayOfWeek counts Monday as 1, so a Thursday (4) goes back three days and a Monday stays
        // where it is.
        return today.addDays(-(today.dayOfWeek() - 1)).startOfDay();
    case UsagePeriod::month:
        return QDate(today.year(), today.month(), 1).startOfDay();
    }
    return today.startOfDay();
}

QList<ConnectionRecord> recordsIn(const QList<ConnectionRecord>& records, UsagePeriod period, const QDateTime& now)
{
    const QDateTime from = UsagePeriodStart::start(period, now);
    QList<ConnectionRecord> out;
    for (const auto& r : records) {
        if (r.start >= from)
            out.append(r);
    }
    return out;
}

QList<QPair<QDateTime, QList<ConnectionRecord>>> groupByDay(const QList<ConnectionRecord>& records, const QTimeZone& zone)
{
    QList<QPair<QDateTime, QList<ConnectionRecord>>> groups;
    // Days are told apart by date; the start of a day is worked out once per group.
    QDate current;
    for (const auto& r : records) {
        // One zone object for all records: local time would read the
        // zone file again for each.
        const QDate date = (zone.isValid() ? r.start.toTimeZone(zone) : r.start.toLocalTime()).date();
        // Compared with the group before only, so a list out of order can give the same day twice.
        if (groups.isEmpty() || date != current) {
            current = date;
            groups.append({zone.isValid() ? date.startOfDay(zone) : date.startOfDay(), {}});
        }
        groups.last().second.append(r);
    }
    return groups;
}

UsageSummary UsageSummary::of(const QList<ConnectionRecord>& records, const QDateTime& since)
{
    UsageSummary s;
    for (const auto& r : records) {
        if (r.start < since)
            continue;
        s.upload += r.up;
        s.download += r.down;
        s.durationMs += r.durationMs();
        ++s.count;
    }
    return s;
}

QString formatBytes(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int divisions = 0;
    // The first division runs in any case: 1536 bytes become 1.5 and read "1.50 KB". Stopping at
    // four keeps divisions - 1 inside units.
    while (divisions < 4 && (divisions == 0 || value >= 1024)) {
        value /= 1024;
        ++divisions;
    }
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    return QString::number(value, 'f', decimals) + u' ' + QLatin1String(units[divisions - 1]);
}

}  // namespace qel
