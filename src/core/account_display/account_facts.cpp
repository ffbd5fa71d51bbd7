#include "core/account_display/account_facts.h"

namespace qel {

namespace {
bool held(qint64 flag)
{
    return flag == 1 || flag == -1;
}
}  // namespace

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

}  // namespace qel
