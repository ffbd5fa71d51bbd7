#include "feature/servers/server_list.h"

#include "core/node/model/group_level_converter.h"
#include "feature/servers/line_group.h"
#include "vpn_core/utils/country_name_mapper.h"

#include <QStringList>

#include <algorithm>
#include <array>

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
    // The shown name is the English one unless in Chinese: each name goes in
    // once. A query is one line and so never spans two names, and a name
    // that is there twice matches it no more than once: the text kept per
    // line for a 5,000-line group is that much shorter.
    const QString shown = localizedName(line, chinese);
    const QString english = chinese ? CountryNameMapper::getEnglishName(line.isoCode) : shown;
    QString text;
    text.reserve(shown.size() + line.country.size() + english.size() + line.isoCode.size() + 3);
    std::array<const QString*, 4> added{};
    std::size_t count = 0;
    for (const QString* name : {&shown, &line.country, &english, &line.isoCode}) {
        if (std::any_of(added.begin(), added.begin() + count, [&](const QString* a) { return *a == *name; }))
            continue;
        if (count > 0)
            text += u'\n';
        text += *name;
        added[count++] = name;
    }
    return std::move(text).toLower();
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
