#include "feature/history/overview/history_rows.h"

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
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryRows::roleNames() const { return {{RecordRole, "record"}, {DayRole, "day"}}; }

void HistoryRows::setRows(const QList<HistoryRow>& next, const QVariantMap& days)
{
    // The days first: a day's first row reaching the view finds its heading.
    if (days != m_days) {
        m_days = days;
        emit daysChanged();
    }
    QStringList keys;
    keys.reserve(next.size());
    for (const HistoryRow& row : next)
        keys.append(row.record.value(QStringLiteral("key")).toString());
    replaceRows(next, keys);
}

}  // namespace qel

#include "moc_history_rows.cpp"
