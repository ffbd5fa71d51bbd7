/*
 * Turns the catalogue state and a membership level into what the page draws: groups of plans, a
 * default package, a tier, a price text and the waiting flag. The functions keep no state of their
 * own, so a caller simply calls them again when an input changes.
 */
#include "feature/vip/model/vip_plans.h"

#include "core/account_display/account_labels.h"

#include <cmath>

namespace qel {

int tierOfGroup(qint64 groupId)
{
    if (groupId <= 50)
        return 1;
    if (groupId < 200)
        return 2;
    return 3;
}

int VipPlanGroup::tier() const { return tierOfGroup(groupId); }

QList<VipPlanGroup> vipPlanGroups(const VipPackagesState& state)
{
    QList<VipPlanGroup> groups;
    const auto* success = state.asSuccess();
    if (!success)
        return groups;
    QList<VipPackage> shown;
    for (const auto* list : {&success->packages.vipList, &success->packages.svipList}) {
        for (const VipPackage& p : *list) {
            if (p.isShow == 1)
                shown.append(p);
        }
    }
    for (const VipPackage& p : shown) {
        const qint64 id = p.groupId.value_or(100);
        // Searching the list instead of using a map keeps the order of first appearance: ids 100,
        // 50, 100 give group 100 with two packages, then group 50.
        auto it = std::find_if(groups.begin(), groups.end(), [id](const VipPlanGroup& g) { return g.groupId == id; });
        if (it == groups.end()) {
            groups.append(VipPlanGroup{id, {}, {}});
            // Appending may move the storage, so the iterator is taken anew.
            it = groups.end() - 1;
        }
        it->packages.append(p);
    }
    // The first group name that is not blank titles the group; if no package has one, group 100 is
    // titled "#100".
    for (VipPlanGroup& g : groups) {
        for (const VipPackage& p : g.packages) {
            const QString name = p.groupName.value_or(QString()).trimmed();
            if (!name.isEmpty()) {
                g.title = name;
                break;
            }
        }
        if (g.title.isEmpty())
            g.title = u'#' + QString::number(g.groupId);
    }
    return groups;
}

QString formatVipPrice(double value)
{
    const QString sign = QStringLiteral("¥");
    // The test is on the value before rounding, so 20 reads ¥20 but 19.999 reads ¥20.00.
    if (std::isfinite(value) && std::fmod(value, 1.0) == 0.0)
        return sign + QString::number(value, 'f', 0);
    return sign + QString::number(value, 'f', 2);
}

std::optional<VipPackage> defaultVipPackage(const QList<VipPackage>& packages)
{
    for (const VipPackage& p : packages) {
        if (p.hasBadge())
            return p;
    }
    if (!packages.isEmpty())
        return packages.first();
    return std::nullopt;
}

qint64 memberGroupId(const QString& level, const QList<VipPlanGroup>& groups)
{
    // 0 means the level has no fixed group, and the titles are compared instead.
    if (const int known = account_labels::levelGroupId(level); known != 0)
        return known;
    const QString wanted = level.trimmed().toUpper();
    for (const VipPlanGroup& g : groups) {
        if (g.title.trimmed().toUpper() == wanted)
            return g.groupId;
    }
    return 100;
}

bool vipPageLoading(const VipPackagesState& state, bool channelsLoading, std::optional<bool> useThirdParty)
{
    // An unknown payment mode is not the same as false: it keeps the page waiting, while false
    // ends the wait without looking at the channels.
    if (state.isLoading() || !useThirdParty)
        return true;
    if (!*useThirdParty)
        return false;
    return channelsLoading;
}

}  // namespace qel
