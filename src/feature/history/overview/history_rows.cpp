/*
 * Serves the history rows to the view by role and takes in each newly built list. Record and day
 * are handed over as prepared, while the details are formatted from raw values only when asked
 * for, in the zone of the latest setRows call.
 */
#include "feature/history/overview/history_rows.h"

#include "feature/history/overview/history_format.h"

namespace qel {

QVariant HistoryRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const HistoryRow& row = rows().at(index.row());
    switch (role) {
    case RecordRole:
        return row.record;
    case DayRole:
        return row.day;
    case DetailsRole: {
        const HistoryDetails& d = row.details;
        // Built anew on each read, so closed cards cost no formatting. A node id of 0 or below
        // gives an empty text.
        return QVariantMap{
            {QStringLiteral("startedAt"), history_format::dateTimeWithSeconds(d.start, m_zone)},
            {QStringLiteral("endedAt"), history_format::dateTimeWithSeconds(d.end, m_zone)},
            {QStringLiteral("avgSpeed"), history_format::averageSpeed(d.bytesPerSecond)},
            {QStringLiteral("nodeId"), d.nodeId > 0 ? QString::number(d.nodeId) : QString()},
        };
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryRows::roleNames() const { return {{RecordRole, "record"}, {DayRole, "day"}, {DetailsRole, "details"}}; }

void HistoryRows::setRows(const QList<HistoryRow>& next, const QVariantMap& days, const QTimeZone& zone)
{
    // Set before any signal goes out, so details read in response already use the new zone.
    m_zone = zone;
    // The days first: a day's first row reaching the view finds its heading.
    if (days != m_days) {
        m_days = days;
        emit daysChanged();
    }
    // One key per row in the same order: keys[i] must belong to next[i].
    QStringList keys;
    keys.reserve(next.size());
    for (const HistoryRow& row : next)
        keys.append(row.record.value(QStringLiteral("key")).toString());
    replaceRows(next, keys);
}

}  // namespace qel

#include "moc_history_rows.cpp"
