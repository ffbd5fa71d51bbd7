#include "feature/servers/server_list.h"

#include "core/node/model/group_level_converter.h"
#include "feature/servers/line_group.h"
#include "vpn_core/utils/country_name_mapper.h"

#include <QStringList>

#include <algorithm>

namespace qel {

QString serverDelayLabel(qint64 delayMs, const QString& timeoutText)
{
    if (delayMs >= kServerListTimeoutMs)
        return timeoutText;
    if (delayMs > 0)
        return QString::number(delayMs) + QStringLiteral("ms");
    return {};
}

QString serverSearchQuery(const QString& text) { return text.trimmed().toLower(); }

QString lineSearchText(const CountryModel& line, bool chinese)
{
    return QStringList{localizedName(line, chinese), line.country, CountryNameMapper::getEnglishName(line.isoCode),
                       line.isoCode}
        .join(u'\n')
        .toLower();
}

bool searchTextMatches(const QString& searchText, const QString& query)
{
    return query.isEmpty() || searchText.contains(query);
}

bool lineMatchesQuery(const CountryModel& line, const QString& query, bool chinese)
{
    return query.isEmpty() || searchTextMatches(lineSearchText(line, chinese), query);
}

QList<CountryModel> linesMatching(const QList<CountryModel>& lines, const QString& query, bool chinese)
{
    QList<CountryModel> out;
    for (const CountryModel& line : lines) {
        if (lineMatchesQuery(line, query, chinese))
            out.append(line);
    }
    return out;
}

std::optional<int> groupIndexOfLine(const QList<CountryListV2Item>& groups, const std::optional<CountryModel>& line)
{
    if (!line)
        return std::nullopt;
    for (int i = 0; i < groups.size(); ++i) {
        if (groupContainsLine(groups[i], *line))
            return i;
    }
    return std::nullopt;
}

int shownGroupIndex(int groupCount, std::optional<int> switchedTo, std::optional<int> selectionGroup)
{
    if (groupCount <= 0)
        return 0;
    const int wanted = switchedTo ? *switchedTo : selectionGroup.value_or(0);
    return std::clamp(wanted, 0, groupCount - 1);
}

}  // namespace qel
