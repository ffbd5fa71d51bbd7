/*
 * Converts plan records from JSON to typed fields and back, and hashes them by way of that JSON.
 * Reading takes one key at a time through small readers: an unusable text or number key throws and
 * so ends the read of the list around it, while the price-like keys go through vipLongToDouble,
 * which turns what it cannot use into 0. Reader and writer each spell out the keys by hand, so a
 * new field has to be added to both, or it is lost on the way through JSON.
 */
#include "feature/vip/model/vip_package.h"

#include "feature/payment/model/wire_reading.h"
#include "foundation/utils/result.h"

#include <QHash>
#include <cmath>

namespace qel {

namespace {

// Null stands both for a missing key and for a map that is not an object, so callers test one
// thing. The pointer leads into the map itself and holds only while the map lives unchanged.
const Json* find(const Json& map, const char* key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

qint64 requiredInteger(const Json& map, const char* key) { return wire::requiredInteger(map, key, "VipPackage"); }
std::optional<qint64> optionalInteger(const Json& map, const char* key)
{
    return wire::optionalInteger(map, key, "VipPackage");
}
QString requiredText(const Json& map, const char* key) { return wire::requiredText(map, key, "VipPackage"); }
std::optional<QString> optionalText(const Json& map, const char* key)
{
    return wire::optionalText(map, key, "VipPackage");
}

// Stricter than vipLongToDouble: absent and null give 0, but the text "9.9" throws here, where the
// other would read 9.9.
double optionalReal(const Json& map, const char* key)
{
    const Json* v = find(map, key);
    if (!v || v->is_null())
        return 0;
    if (!v->is_number())
        throw QelError(QStringLiteral("VipPackage: \"%1\" is not a number").arg(QLatin1String(key)));
    return v->get<double>();
}

Json text(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }
Json integer(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

// Texts are trimmed and must be a number as a whole: " 19.9 " gives 19.9, while "30 yuan" fails to
// parse and gives 0. A boolean, a list or an object falls through to the last line.
double vipLongToDouble(const Json* value)
{
    if (!value || value->is_null())
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
        // "nan" and "inf" parse, but no price is either.
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

VipPackage VipPackage::fromJson(const Json& map)
{
    if (!map.is_object())
        throw QelError(QStringLiteral("VipPackage: not an object"));
    VipPackage p;
    p.id = requiredInteger(map, "id");
    p.name = requiredText(map, "vip_name");
    p.displayName = optionalText(map, "vip_dname");
    p.displayTitle = optionalText(map, "vip_dtitle");
    p.discountDouble = optionalText(map, "vip_disdouble");
    p.duration = vipLongToDouble(find(map, "vip_long"));
    p.iosPrice = vipLongToDouble(find(map, "ios_pris"));
    p.wechatPrice = vipLongToDouble(find(map, "wx_pris"));
    p.alipayPrice = vipLongToDouble(find(map, "ali_pris"));
    p.basePrice = vipLongToDouble(find(map, "pris"));
    p.comment = optionalText(map, "comment");
    p.androidCode = optionalText(map, "android_code");
    p.iosCode = optionalText(map, "ios_code");
    p.bundleId = optionalText(map, "b_id");
    p.isDouble = optionalInteger(map, "is_double").value_or(0);
    // A plan without the key counts as shown, since vipPlanGroups keeps only packages whose value
    // is exactly 1.
    p.isShow = optionalInteger(map, "is_show").value_or(1);
    p.groupId = optionalInteger(map, "group_id");
    p.appId = optionalInteger(map, "app_id");
    p.des = optionalReal(map, "des");
    p.price = optionalReal(map, "price");
    p.durationLabel = optionalText(map, "duration");
    p.addTime = optionalText(map, "add_time");
    p.updateTime = optionalText(map, "update_time");
    p.badgeText = optionalText(map, "badge_text");
    p.originalPrice = vipLongToDouble(find(map, "break_price"));
    p.savedAmount = vipLongToDouble(find(map, "off_price"));
    p.avgPrice = vipLongToDouble(find(map, "avg_price"));
    p.groupName = optionalText(map, "group_name");
    return p;
}

// Absent optionals are written as null instead of being left out, so the set of keys is the same
// for each plan. A price that was read from the text "19.9" is written as the number 19.9.
Json VipPackage::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["vip_name"] = name.toStdString();
    j["vip_dname"] = text(displayName);
    j["vip_dtitle"] = text(displayTitle);
    j["vip_disdouble"] = text(discountDouble);
    j["vip_long"] = duration;
    j["ios_pris"] = iosPrice;
    j["wx_pris"] = wechatPrice;
    j["ali_pris"] = alipayPrice;
    j["pris"] = basePrice;
    j["comment"] = text(comment);
    j["android_code"] = text(androidCode);
    j["ios_code"] = text(iosCode);
    j["b_id"] = text(bundleId);
    j["is_double"] = isDouble;
    j["is_show"] = isShow;
    j["group_id"] = integer(groupId);
    j["app_id"] = integer(appId);
    j["des"] = des;
    j["price"] = price;
    j["duration"] = text(durationLabel);
    j["add_time"] = text(addTime);
    j["update_time"] = text(updateTime);
    j["badge_text"] = text(badgeText);
    j["break_price"] = originalPrice;
    j["off_price"] = savedAmount;
    j["avg_price"] = avgPrice;
    j["group_name"] = text(groupName);
    return j;
}

// The hash sees what toJson writes and nothing else: two plans that differ only in a field missing
// there would hash alike.
size_t VipPackage::hash() const { return qHash(QString::fromStdString(toJson().dump())); }

bool VipPackage::hasBadge() const { return badgeText && !badgeText->trimmed().isEmpty(); }

namespace {

// There is no partial result: one item that fails to read throws out of the loop, and the items
// before it are dropped.
QList<VipPackage> readList(const Json& map, const char* key)
{
    QList<VipPackage> out;
    const Json* v = find(map, key);
    if (!v || v->is_null())
        return out;
    if (!v->is_array())
        throw QelError(QStringLiteral("VipPackagesResponse: \"%1\" is not a list").arg(QLatin1String(key)));
    for (const auto& item : *v)
        out.append(VipPackage::fromJson(item));
    return out;
}

Json writeList(const QList<VipPackage>& list)
{
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    Json out = Json::array();
    for (const VipPackage& p : list)
        out.push_back(p.toJson());
    return out;
}

}  // namespace

// A map that is not an object gives two empty lists rather than an error, because find returns
// null for it; VipPackage::fromJson throws in the same case.
VipPackagesResponse VipPackagesResponse::fromJson(const Json& map)
{
    return VipPackagesResponse{readList(map, "vip_list"), readList(map, "svip_list")};
}

Json VipPackagesResponse::toJson() const
{
    Json j = Json::object();
    j["vip_list"] = writeList(vipList);
    j["svip_list"] = writeList(svipList);
    return j;
}

size_t VipPackagesResponse::hash() const { return qHash(QString::fromStdString(toJson().dump())); }

}  // namespace qel
