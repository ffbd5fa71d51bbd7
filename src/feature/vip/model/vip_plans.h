#pragma once
// The rules the membership page draws by: plan groups of the catalogue,
// the package shown as chosen, the group of a membership level, when the
// page still waits, and how a price reads.

#include "feature/vip/model/vip_packages_state.h"

#include <QList>
#include <optional>

namespace qel {

// One tab of plans: a group id, its title and its shown packages.
struct VipPlanGroup {
    qint64 groupId = 0;
    QString title;
    QList<VipPackage> packages;

    // 1 up to 50, 2 from 51 to 199, 3 from 200.
    int tier() const;
};

// The tier of a group number (plan groups, member cards).
int tierOfGroup(qint64 groupId);

// The shown packages (is_show 1) of a success, ordinary plans then top-tier
// ones, grouped by group id (none counts as 100) in order of first
// appearance; anything but a success gives no groups.
QList<VipPlanGroup> vipPlanGroups(const VipPackagesState& state);

// "¥" and the whole number when the value has no fraction, else the value
// with exactly two decimals: 30 → ¥30, 19.9 → ¥19.90, 0.333 → ¥0.33.
QString formatVipPrice(double value);

// The first package with a badge, else the first, else none.
std::optional<VipPackage> defaultVipPackage(const QList<VipPackage>& packages);

// The group a membership level buys into: SVIP 200, VIP 100, FVIP 50; else
// the first group titled like the level (trimmed, any case); else 100.
qint64 memberGroupId(const QString& level, const QList<VipPlanGroup>& groups);

// Whether the page still shows its spinner: until the catalogue has an
// outcome, the payment mode is known and, when paying through channels, no
// channel load runs.
bool vipPageLoading(const VipPackagesState& state, bool channelsLoading, std::optional<bool> useThirdParty);

}  // namespace qel
