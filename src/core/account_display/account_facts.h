#pragma once
// The fields of the signed-in account record that the account labels read,
// as plain values, so the labels do not depend on how the record is stored.

#include <QString>
#include <optional>

namespace qel {

struct UserInfo;

struct AccountFacts {
    QString userId;
    std::optional<QString> email;
    std::optional<QString> phone;
    // Level flags: 1 active, -1 permanent, 0 none.
    qint64 isFvip = 0;
    qint64 isVipFlag = 0;
    qint64 isSvip = 0;
    // Unix seconds.
    std::optional<qint64> fvipExpireTime;
    std::optional<qint64> vipExpireTime;
    std::optional<qint64> svipExpireTime;
    std::optional<QString> fvipExpireText;
    std::optional<QString> vipExpireText;
    std::optional<QString> svipExpireText;

    // "SVIP", "VIP", "FVIP" (the first whose flag is 1 or -1) or "FREE".
    QString highestLevel() const;
};

// The facts of a stored account record.
AccountFacts accountFactsOf(const UserInfo& account);

}  // namespace qel
