#include "feature/servers/overview/server_line_model.h"

#include "core/node/model/group_level_converter.h"
#include "feature/servers/line_group.h"
#include "feature/servers/server_list.h"

#include <QSet>

namespace qel {

int ServerLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ServerLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case NameRole:
        return row.name;
    case IsoCodeRole:
        return row.line.isoCode;
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerLineModel::roleNames() const
{
    return {{NameRole, "name"}, {IsoCodeRole, "isoCode"}, {SelectedRole, "selected"}};
}

// The same line under sameLine's rule: the level and the id, or the code
// for a line without an id.
QString ServerLineModel::keyOf(const CountryModel& line)
{
    return QString::number(groupLevelCode(line.vipLevel)) +
           (line.lineId.isEmpty() ? QStringLiteral("/c/") + line.isoCode : QStringLiteral("/i/") + line.lineId);
}

void ServerLineModel::setLines(const QList<CountryModel>& lines, bool chinese, const std::optional<CountryModel>& chosen)
{
    QList<Row> next;
    next.reserve(lines.size());
    for (const CountryModel& line : lines)
        next.append(Row{line, localizedName(line, chinese), chosen && sameLine(*chosen, line)});
    if (next == m_rows)
        return;

    QSet<QString> nextKeys;
    for (const Row& row : std::as_const(next))
        nextKeys.insert(keyOf(row.line));

    // Rows whose line is gone leave, in runs from the end.
    for (int end = int(m_rows.size()); end > 0;) {
        if (nextKeys.contains(keyOf(m_rows.at(end - 1).line))) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !nextKeys.contains(keyOf(m_rows.at(first - 1).line)))
            --first;
        beginRemoveRows({}, first, end - 1);
        m_rows.remove(first, end - first);
        endRemoveRows();
        end = first;
    }

    // What stays must keep its order; a list that moved lines is shown anew.
    QSet<QString> keptKeys;
    for (const Row& row : std::as_const(m_rows))
        keptKeys.insert(keyOf(row.line));
    QStringList kept;
    for (const Row& row : std::as_const(next))
        if (keptKeys.contains(keyOf(row.line)))
            kept.append(keyOf(row.line));
    bool sameOrder = kept.size() == m_rows.size() && keptKeys.size() == m_rows.size();
    for (int i = 0; sameOrder && i < kept.size(); ++i)
        sameOrder = kept.at(i) == keyOf(m_rows.at(i).line);
    if (!sameOrder) {
        beginResetModel();
        m_rows = next;
        endResetModel();
        return;
    }

    // New lines come in at their places; lines that stay change in place.
    for (int i = 0; i < next.size();) {
        if (i < m_rows.size() && keyOf(m_rows.at(i).line) == keyOf(next.at(i).line)) {
            if (!(m_rows.at(i) == next.at(i))) {
                m_rows[i] = next.at(i);
                emit dataChanged(index(i), index(i));
            }
            ++i;
            continue;
        }
        int end = i;
        while (end < next.size() && !keptKeys.contains(keyOf(next.at(end).line)))
            ++end;
        beginInsertRows({}, i, end - 1);
        m_rows.insert(i, end - i, Row{});
        for (int j = i; j < end; ++j)
            m_rows[j] = next.at(j);
        endInsertRows();
        i = end;
    }
}

ServerLineFilter::ServerLineFilter(ServerLineModel* lines, QObject* parent) : QSortFilterProxyModel(parent), m_lines(lines)
{
    setSourceModel(lines);
}

void ServerLineFilter::setQuery(const QString& query, bool chinese)
{
    if (query == m_query && chinese == m_chinese)
        return;
    m_query = query;
    m_chinese = chinese;
    // Hides and shows rows one by one: the rows that stay are not touched.
    invalidateFilter();
}

const CountryModel& ServerLineFilter::lineAt(int row) const { return m_lines->lineAt(mapToSource(index(row, 0)).row()); }

bool ServerLineFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return lineMatchesQuery(m_lines->lineAt(sourceRow), m_query, m_chinese);
}

}  // namespace qel

#include "moc_server_line_model.cpp"
