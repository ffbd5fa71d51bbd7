#pragma once
// The connections of one period as rows for a list view, each row knowing
// its day; the view heads each day's rows with that day's label and totals
// (days). A record that ends while the page is open arrives as one row
// inserted (and, with the store at its cap, the oldest removed); the rows
// that stay keep their delegates.

#include "core/ui/keyed_list_model.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantMap>

namespace qel {

// What a card shows only once it is opened, kept unformatted: a page of
// closed cards formats none of it.
struct HistoryDetails {
    QDateTime start;
    QDateTime end;
    double bytesPerSecond = 0;
    qint64 nodeId = 0;
    bool operator==(const HistoryDetails&) const = default;
};

struct HistoryRow {
    QVariantMap record;
    QString day;
    HistoryDetails details;
    bool operator==(const HistoryRow&) const = default;
};

class HistoryRows : public KeyedListModel<HistoryRow> {
    Q_OBJECT
    // Per day key: {label, total}.
    Q_PROPERTY(QVariantMap days READ days NOTIFY daysChanged)
public:
    // record: the texts of one tile (see HistoryViewModel); day: the key of
    // its day among days; details: the texts of an opened tile, made when
    // asked for: {startedAt, endedAt, avgSpeed, nodeId ("" for none)}.
    enum Role { RecordRole = Qt::UserRole + 1, DayRole, DetailsRole };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariantMap days() const { return m_days; }

    // Rows are known by the record's "key"; the details show their times in
    // zone.
    void setRows(const QList<HistoryRow>& rows, const QVariantMap& days, const QTimeZone& zone);

signals:
    void daysChanged();

private:
    QVariantMap m_days;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};

}  // namespace qel
