#pragma once
// A list model whose rows are known by a key. A new set of rows reaches the
// view as rows removed, inserted and changed, never as a new list, so the
// view keeps the delegates of the rows that stay. Only when rows that stay
// change their order among themselves is the list shown anew.

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qel {

template <typename Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

protected:
    const QList<Row>& rows() const { return m_rows; }

    // Makes next (with keys[i] the key of next[i]) the rows. Rows are
    // compared with ==: a row whose key stays but whose value differs is
    // reported changed.
    void replaceRows(const QList<Row>& next, const QStringList& keys)
    {
        if (keys == m_keys && next == m_rows)
            return;
        // The first rows (a list opening) come in at once, with no key sets.
        if (m_rows.isEmpty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            m_rows = next;
            m_keys = keys;
            endInsertRows();
            return;
        }
        const QSet<QString> nextKeys(keys.cbegin(), keys.cend());

        // Rows whose key is gone leave, in runs from the end.
        for (int end = int(m_rows.size()); end > 0;) {
            if (nextKeys.contains(m_keys.at(end - 1))) {
                --end;
                continue;
            }
            int first = end - 1;
            while (first > 0 && !nextKeys.contains(m_keys.at(first - 1)))
                --first;
            beginRemoveRows({}, first, end - 1);
            m_rows.remove(first, end - first);
            m_keys.remove(first, end - first);
            endRemoveRows();
            end = first;
        }

        // What stays must keep its order.
        const QSet<QString> kept(m_keys.cbegin(), m_keys.cend());
        bool sameOrder = kept.size() == m_keys.size();
        qsizetype k = 0;
        for (qsizetype i = 0; sameOrder && i < keys.size(); ++i) {
            if (!kept.contains(keys.at(i)))
                continue;
            sameOrder = k < m_keys.size() && m_keys.at(k) == keys.at(i);
            ++k;
        }
        if (!sameOrder || k != m_keys.size()) {
            beginResetModel();
            m_rows = next;
            m_keys = keys;
            endResetModel();
            return;
        }

        // New rows come in at their places; rows that stay change in place,
        // a run of changed rows reported at once.
        int changedFrom = -1;
        auto reportChanged = [&](int end) {
            if (changedFrom >= 0)
                emit dataChanged(index(changedFrom), index(end - 1));
            changedFrom = -1;
        };
        for (int i = 0; i < next.size();) {
            if (i < m_rows.size() && m_keys.at(i) == keys.at(i)) {
                if (!(m_rows.at(i) == next.at(i))) {
                    m_rows[i] = next.at(i);
                    if (changedFrom < 0)
                        changedFrom = i;
                } else {
                    reportChanged(i);
                }
                ++i;
                continue;
            }
            reportChanged(i);
            int end = i;
            while (end < next.size() && !kept.contains(keys.at(end)))
                ++end;
            beginInsertRows({}, i, end - 1);
            m_rows.insert(i, end - i, Row{});
            m_keys.insert(i, end - i, QString());
            for (int j = i; j < end; ++j) {
                m_rows[j] = next.at(j);
                m_keys[j] = keys.at(j);
            }
            endInsertRows();
            i = end;
        }
        reportChanged(int(m_rows.size()));
    }

private:
    QList<Row> m_rows;
    QStringList m_keys;
};

}  // namespace qel
