#include "feature/servers/overview/server_line_model.h"

#include "core/node/model/group_level_converter.h"
#include "feature/servers/line_group.h"
#include "feature/servers/server_list.h"

#include <QStringBuilder>
#include <charconv>

namespace qel {

QVariant ServerLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const ShownLine& row = rows().at(index.row());
    switch (role) {
    case NameRole:
        return row.name;
    case IsoCodeRole:
        return row.isoCode;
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
    // Made in one piece of its exact size: a 5,000-line group keeps 5,000.
    char level[12];
    const char* levelEnd = std::to_chars(level, level + sizeof level, groupLevelCode(line.vipLevel)).ptr;
    const bool byId = !line.lineId.isEmpty();
    return QLatin1StringView(level, levelEnd) % QLatin1StringView(byId ? "/i/" : "/c/") %
           (byId ? line.lineId : line.isoCode);
}

void ServerLineModel::setLines(const QList<CountryModel>& lines, bool chinese, const std::optional<CountryModel>& chosen)
{
    // Most calls (a traffic tick, a keystroke) pass the very lines shown.
    if (lines.isSharedWith(m_from) && chinese == m_fromChinese && chosen == m_fromChosen)
        return;
    m_from = lines;
    m_fromChinese = chinese;
    m_fromChosen = chosen;
    QList<ShownLine> next;
    next.reserve(lines.size());
    for (const CountryModel& line : lines)
        next.append(ShownLine{localizedName(line, chinese), line.isoCode, chosen && sameLine(*chosen, line),
                              lineSearchText(line, chinese)});
    QStringList keys;
    keys.reserve(lines.size());
    for (const CountryModel& line : lines)
        keys.append(keyOf(line));
    replaceRows(next, keys);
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
    return searchTextMatches(m_lines->searchTextAt(sourceRow), m_query);
}

}  // namespace qel

#include "moc_server_line_model.cpp"
