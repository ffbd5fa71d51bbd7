#pragma once
// The signed-in account as the client keeps it: identity, contact fields, a
// guest flag, today's check-in bonus and, for FVIP (group 50), VIP (100) and
// SVIP (200), a flag (1 active, -1 permanent, 0 none), an expiry, a display
// name and an expiry text. Read from the flat JSON of AccountMapper.

#include "core/api/api_readers.h"

#include <QMap>
#include <optional>

namespace qel {

struct UserInfo {
    QString userId;
    std::optional<QString> username;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> avatar;
    std::optional<qint64> registerTime;
    std::optional<QString> inviteId;
    qint64 todayCheckinBonus = 0;
    bool isGuest = false;
    qint64 isFvip = 0;
    std::optional<qint64> fvipExpireTime;
    qint64 isVipFlag = 0;
    std::optional<qint64> vipExpireTime;
    qint64 isSvip = 0;
    std::optional<qint64> svipExpireTime;
    std::optional<QString> fvipName;
    std::optional<QString> vipName;
    std::optional<QString> svipName;
    std::optional<QString> fvipExpireText;
    std::optional<QString> vipExpireText;
    std::optional<QString> svipExpireText;

    bool operator==(const UserInfo&) const = default;

    // Throws QelError when a value has a kind the record does not allow.
    static UserInfo fromJson(const api::Json& map);
    api::Json toJson() const;
    QString toString() const;

    // "SVIP", "VIP", "FVIP" or "FREE".
    QString highestLevel() const;
    // -1 permanent; 0 without expiry or when expired; else whole days left, rounded up.
    qint64 fvipRemainingDays(qint64 nowSeconds) const;
    qint64 vipRemainingDays(qint64 nowSeconds) const;
    qint64 svipRemainingDays(qint64 nowSeconds) const;
    // Group number to the trimmed, non-blank level name.
    QMap<int, QString> levelNames() const;
    // The record of a stored user id whose account is not known yet.
    static UserInfo placeholder(const QString& userId);
};

}  // namespace qel
