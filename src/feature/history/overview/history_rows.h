#pragma once
// The connections of one period as rows for a list view, each row knowing
// its day; the view heads each day's rows with that day's label and totals
// (days). A record that ends while the page is open arrives as one row
// inserted (and, with the store at its cap, the oldest removed); the rows
// that stay keep their delegates.

#include "core/ui/keyed_list_model.h"

#include <QVariantMap>

namespace qel {

struct HistoryRow {
    QVariantMap record;
    QString day;
    bool operator==(const HistoryRow&) const = default;
};

class HistoryRows : public KeyedListModel<HistoryRow> {
    Q_OBJECT
    // Per day key: {label, total}.
    Q_PROPERTY(QVariantMap days READ days NOTIFY daysChanged)
public:
    // record: the texts of one tile (see HistoryViewModel); day: the key of
    // its day among days.
    enum Role { RecordRole = Qt::UserRole + 1, DayRole };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariantMap days() const { return m_days; }

    // Rows are known by the record's "key".
    void setRows(const QList<HistoryRow>& rows, const QVariantMap& days);

signals:
    void daysChanged();

private:
    QVariantMap m_days;
};

}  // namespace qel
