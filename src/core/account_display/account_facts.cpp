/*
 * Copies the fields the labels need out of a UserInfo and names the highest level among them. The
 * level rule is the same as in UserInfo::highestLevel(), so a change to one must be made in the
 * other, or the two would name different levels.
 */
#include "core/account_display/account_facts.h"

#include "core/account/user_info.h"

namespace qel {

namespace {
bool held(qint64 flag)
{
    return flag == 1 || flag == -1;
}
}  // namespace

// Rank decides, not permanence: an active VIP wins over a permanent FVIP.
QString AccountFacts::highestLevel() const
{
    if (held(isSvip))
        return QStringLiteral("SVIP");
    if (held(isVipFlag))
        return QStringLiteral("VIP");
    if (held(isFvip))
        return QStringLiteral("FVIP");
    return QStringLiteral("FREE");
}

AccountFacts accountFactsOf(const UserInfo& a)
{
    AccountFacts f;
    f.userId = a.userId;
    f.email = a.email;
    f.phone = a.phone;
    f.isFvip = a.isFvip;
    f.isVipFlag = a.isVipFlag;
    f.isSvip = a.isSvip;
    f.fvipExpireTime = a.fvipExpireTime;
    f.vipExpireTime = a.vipExpireTime;
    f.svipExpireTime = a.svipExpireTime;
    f.fvipExpireText = a.fvipExpireText;
    f.vipExpireText = a.vipExpireText;
    f.svipExpireText = a.svipExpireText;
    return f;
}

}  // namespace qel
