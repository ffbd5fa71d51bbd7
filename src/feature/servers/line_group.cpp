/*
 * Reduces the country list state to the groups worth showing and finds the group that holds a
 * given line. Both functions that take the state, groupOfLine and lineGroupNames, go through
 * lineGroups, so a group without lines never gives a match or a name. Line lookups rest on
 * sameLine, and nothing is kept between calls.
 */
#include "feature/servers/line_group.h"

#include <algorithm>

namespace qel {

QList<CountryListV2Item> lineGroups(const CountrysState& state)
{
    QList<CountryListV2Item> groups;
    if (!state.isSuccess())
        return groups;
    for (const CountryListV2Item& group : state.value()) {
        if (!group.countries.isEmpty())
            groups.append(group);
    }
    return groups;
}

QString groupLabel(const CountryListV2Item& group)
{
    const QString title = group.name.trimmed();
    return title.isEmpty() ? u'#' + QString::number(groupLevelCode(group.level)) : title;
}

int groupTier(const CountryListV2Item& group)
{
    // Tested before the number, so an unknown level gets tier 2 whatever its wire number is.
    if (group.level == GroupLevel::unknown)
        return 2;
    const int code = groupLevelCode(group.level);
    if (code <= 50)
        return 1;
    return code >= 200 ? 3 : 2;
}

bool sameLine(const CountryModel& a, const CountryModel& b)
{
    if (a.vipLevel != b.vipLevel)
        return false;
    // A record without an id falls back to the code: ids 11 and 12 in JP differ, yet each equals
    // an id-less JP record of their level.
    if (!a.lineId.isEmpty() && !b.lineId.isEmpty())
        return a.lineId == b.lineId;
    return a.isoCode == b.isoCode;
}

bool groupContainsLine(const CountryListV2Item& group, const CountryModel& country)
{
    return std::ranges::any_of(group.countries, [&](const CountryModel& line) { return sameLine(line, country); });
}

std::optional<CountryListV2Item> groupOfLine(const CountrysState& state, const std::optional<CountryModel>& country)
{
    if (!country)
        return std::nullopt;
    for (const CountryListV2Item& group : lineGroups(state)) {
        if (groupContainsLine(group, *country))
            return group;
    }
    return std::nullopt;
}

QList<QPair<int, QString>> lineGroupNames(const CountrysState& state)
{
    QList<QPair<int, QString>> names;
    for (const CountryListV2Item& group : lineGroups(state)) {
        if (group.level == GroupLevel::unknown)
            continue;
        const int code = groupLevelCode(group.level);
        auto it = std::ranges::find_if(names, [code](const auto& entry) { return entry.first == code; });
        // Only the label is replaced; the entry keeps its first-seen place.
        if (it != names.end())
            it->second = groupLabel(group);
        else
            names.append({code, groupLabel(group)});
    }
    return names;
}

}  // namespace qel
