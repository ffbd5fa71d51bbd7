/*
 * Turns the account record into values the membership screens can read. A plain function builds
 * the summary, and three auto-disposed providers wrap that summary, the stored user id and the
 * level names, taking their inputs through ref.watch.
 */
#include "feature/auth/data/vip_status_summary.h"

#include "foundation/preferences/general_preferences.h"
#include "core/account/current_user_info.h"
#include "core/account/user_info.h"
#include "core/node/country_notifier.h"
#include "feature/servers/line_group.h"

namespace qel {

// Relies on the levels being listed in rising order. With FVIP and VIP listed, a highest level of
// "FVIP" passes over VIP and returns FVIP, while "FREE" matches neither and returns the last, VIP.
std::optional<VipLevelStatus> VipStatusSummary::displayedLevel() const
{
    for (auto it = levels.crbegin(); it != levels.crend(); ++it)
        if (it->level == highestLevel)
            return *it;
    if (levels.isEmpty())
        return std::nullopt;
    return levels.last();
}

VipStatusSummary vipStatusSummaryOf(const std::optional<UserInfo>& account)
{
    VipStatusSummary summary;
    if (!account)
        return summary;
    struct Level {
        const char* name;
        qint64 flag;
        std::optional<qint64> expireAt;
        std::optional<QString> expireText;
    };
    // This order becomes the order of summary.levels, which displayedLevel searches from the back.
    const Level levels[] = {{"FVIP", account->isFvip, account->fvipExpireTime, account->fvipExpireText},
                            {"VIP", account->isVipFlag, account->vipExpireTime, account->vipExpireText},
                            {"SVIP", account->isSvip, account->svipExpireTime, account->svipExpireText}};
    for (const Level& l : levels) {
        // A flag of 1 lists a level that expires and -1 a permanent one. Another nonzero flag,
        // such as 2, makes the account a member without listing a level, so isMember can be true
        // while levels is empty.
        if (l.flag == 1 || l.flag == -1)
            summary.levels << VipLevelStatus{QString::fromLatin1(l.name), l.flag == -1, l.expireAt, l.expireText};
        if (l.flag != 0)
            summary.isMember = true;
    }
    summary.highestLevel = account->highestLevel();
    return summary;
}

const Provider<ValueHolder<std::optional<QString>>> userIdProvider(
    QStringLiteral("userIdProvider"),
    [](Ref& ref) { return new ValueHolder<std::optional<QString>>(ref.watch(Preferences::userId)->value()); },
    {.autoDispose = true});

const Provider<ValueHolder<VipStatusSummary>> vipStatusSummaryProvider(
    QStringLiteral("vipStatusSummaryProvider"),
    [](Ref& ref) { return new ValueHolder<VipStatusSummary>(vipStatusSummaryOf(ref.watch(currentUserInfoProvider)->state())); },
    {.autoDispose = true});

const Provider<ValueHolder<QMap<int, QString>>> levelNamesProvider(
    QStringLiteral("levelNamesProvider"),
    [](Ref& ref) {
        QMap<int, QString> names;
        for (const auto& [group, title] : lineGroupNames(ref.watch(countryNotifierProvider)->value()))
            names.insert(group, title);
        if (const auto& account = ref.watch(currentUserInfoProvider)->state()) {
            const QMap<int, QString> own = account->levelNames();
            // QMap::insert replaces the value of a key already present, so this loop has to come
            // after the group titles.
            for (auto it = own.cbegin(); it != own.cend(); ++it)
                names.insert(it.key(), it.value());
        }
        return new ValueHolder<QMap<int, QString>>(names);
    },
    {.autoDispose = true});

}  // namespace qel
