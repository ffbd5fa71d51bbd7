#pragma once
// One membership plan as the membership page shows it, and the catalogue
// split into the ordinary plans and the top-tier plans. Reading is strict
// about kinds: a value of another kind under a text or number key fails
// the whole read (QelError), except the price-like keys, which take
// anything and read what they cannot use as 0.

#include "foundation/model/record.h"

#include <QList>
#include <optional>

namespace qel {

// None 0, a real itself, an integer as a real, a text the number it holds
// (0 when it holds none), anything else 0.
double vipLongToDouble(const Json* value);

struct VipPackage {
    qint64 id = 0;
    QString name;
    std::optional<QString> displayName;
    std::optional<QString> displayTitle;
    std::optional<QString> discountDouble;
    double duration = 0;
    double iosPrice = 0;
    double wechatPrice = 0;
    double alipayPrice = 0;
    double basePrice = 0;
    std::optional<QString> comment;
    std::optional<QString> androidCode;
    std::optional<QString> iosCode;
    std::optional<QString> bundleId;
    qint64 isDouble = 0;
    qint64 isShow = 1;
    std::optional<qint64> groupId;
    std::optional<qint64> appId;
    double des = 0;
    double price = 0;
    std::optional<QString> durationLabel;
    std::optional<QString> addTime;
    std::optional<QString> updateTime;
    std::optional<QString> badgeText;
    double originalPrice = 0;
    double savedAmount = 0;
    double avgPrice = 0;
    std::optional<QString> groupName;

    QEL_RECORD(VipPackage, id, name, displayName, displayTitle, discountDouble, duration, iosPrice, wechatPrice,
               alipayPrice, basePrice, comment, androidCode, iosCode, bundleId, isDouble, isShow, groupId, appId, des,
               price, durationLabel, addTime, updateTime, badgeText, originalPrice, savedAmount, avgPrice, groupName)

    static VipPackage fromJson(const Json& map);
    // The 28 keys in field order, values as they are.
    Json toJson() const;
    size_t hash() const;

    // A badge text that is there and not blank.
    bool hasBadge() const;
};

struct VipPackagesResponse {
    QList<VipPackage> vipList;
    QList<VipPackage> svipList;

    QEL_RECORD(VipPackagesResponse, vipList, svipList)

    // A missing or null list reads as empty.
    static VipPackagesResponse fromJson(const Json& map);
    Json toJson() const;
    size_t hash() const;
};

}  // namespace qel
