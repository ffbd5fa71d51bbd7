/*
 * Turns a refusal code, the known lines and the current selection into the plan the dialog shows,
 * and picks the tag for it. The functions keep no state. Order matters within the plan: the code
 * sets the target group, which then decides both the tier and how the named group is looked up.
 */
#include "feature/home/line_permission_plan.h"

#include "core/node/model/group_level_converter.h"
#include "feature/servers/line_group.h"
#include "gen/translations.h"

namespace qel {

int linePermissionTier(bool invite, std::optional<int> targetGroup)
{
    if (invite)
        return 1;
    if (!targetGroup)
        return 3;
    if (*targetGroup <= 50)
        return 1;
    if (*targetGroup < 200)
        return 2;
    return 3;
}

LinePermissionPlan linePermissionPlan(int code, const CountrysState& lines, const ServerSelection& selection,
                                      bool chinese)
{
    LinePermissionPlan plan;
    plan.code = code;
    plan.invite = code == 40044;
    if (code == 40042)
        plan.targetGroup = 100;
    else if (code == 40043)
        plan.targetGroup = 200;
    // Needs `invite` and `targetGroup` set first: 40042 gives group 100 and tier 2, 40043 gives
    // 200 and tier 3, 40044 gives tier 1, other codes tier 3.
    plan.tier = linePermissionTier(plan.invite, plan.targetGroup);

    const std::optional<CountryModel>& chosen = selection.country();
    std::optional<CountryListV2Item> group;
    if (plan.targetGroup) {
        for (const CountryListV2Item& g : lineGroups(lines)) {
            if (groupLevelCode(g.level) == *plan.targetGroup) {
                group = g;
                break;
            }
        }
    } else {
        group = groupOfLine(lines, chosen);
    }
    // Without a match the label stays unset, and the tag falls back to the members-only text.
    if (group)
        plan.groupLabel = groupLabel(*group);
    if (chosen)
        plan.line = LockedLine{chosen->isoCode, localizedName(*chosen, chinese)};
    return plan;
}

QString linePermissionTag(const LinePermissionPlan& plan, const Translations& t)
{
    const auto& texts = t.dialogs().linePermission();
    if (plan.invite)
        return texts.freeLine();
    const QString label = plan.groupLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? texts.memberLine() : texts.exclusive(label);
}

}  // namespace qel
