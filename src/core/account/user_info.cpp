/*
 * Converts the account record between flat JSON and UserInfo, and works out the highest level, the
 * days left and the level names from it. The small readers at the top treat an absent key and a
 * null alike but differ in strictness: text() and number() throw on a wrong kind, while
 * intFromJson() falls back to 0. fromJson() and toJson() share their key names, so a key has to
 * change in both.
 */
#include "core/account/user_info.h"

#include "foundation/utils/result.h"

namespace qel {

namespace {

const api::Json* present(const api::Json& map, const char* key)
{
    const api::Json* v = api::member(map, key);
    return v && !v->is_null() ? v : nullptr;
}

// Being noreturn, it lets number() end without a return value. A number under "tel" gives "type
// 'number' is not a subtype of type 'String?' of 'tel'".
[[noreturn]] void typeError(const char* key, const api::Json& value, const char* wanted)
{
    throw QelError(QStringLiteral("type '%1' is not a subtype of type '%2' of '%3'")
                       .arg(QString::fromUtf8(value.type_name()), QString::fromUtf8(wanted), QString::fromUtf8(key)));
}

// An empty string counts as present and comes back as "", not as nullopt; callers that need real
// text must test for both.
std::optional<QString> text(const api::Json& map, const char* key)
{
    const api::Json* v = present(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeError(key, *v, "String?");
    return QString::fromStdString(v->get<std::string>());
}

// A fraction is cut toward zero, so 12.9 becomes 12. A number sent as a string throws.
std::optional<qint64> number(const api::Json& map, const char* key)
{
    const api::Json* v = present(map, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float())
        return qint64(v->get<double>());
    typeError(key, *v, "num?");
}

// The lenient reader for flags and counts: true counts as 1, and integers and strings go through
// api::integer with 0 as the fallback. Fractions, lists and objects give 0, so 1.0 reads as 0 here
// although number() would accept it.
qint64 intFromJson(const api::Json& map, const char* key)
{
    const api::Json* v = present(map, key);
    if (!v)
        return 0;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    if (v->is_number_integer() || v->is_string())
        return api::integer(v, 0);
    return 0;
}

QString idText(const api::Json* v) { return v ? api::string(v) : QString(); }

// The permanent flag is tested first, so an expiry stored beside it has no effect. Other flag
// values are not looked at: a future expiry counts even with flag 0. Expiry and now are both in
// seconds.
qint64 remainingDays(qint64 flag, const std::optional<qint64>& expiry, qint64 now)
{
    if (flag == -1)
        return -1;
    if (!expiry || *expiry == 0)
        return 0;
    const qint64 left = *expiry - now;
    // Adding one second less than a day before dividing rounds up: 1 second left gives 1 day,
    // 86,400 seconds still 1, and 86,401 seconds 2.
    return left > 0 ? (left + 86'399) / 86'400 : 0;
}

// An absent value is written as an explicit null, which present() reads back as absent.
api::Json opt(const std::optional<QString>& v) { return v ? api::Json(v->toStdString()) : api::Json(); }
api::Json opt(const std::optional<qint64>& v) { return v ? api::Json(*v) : api::Json(); }
QString shown(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString shown(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

}  // namespace

UserInfo UserInfo::fromJson(const api::Json& map)
{
    UserInfo u;
    u.userId = idText(present(map, "id"));
    u.username = text(map, "username");
    u.phone = text(map, "tel");
    u.email = text(map, "mail");
    u.avatar = text(map, "avatar");
    u.registerTime = number(map, "registerTime");
    // The number 0 means no inviter and leaves the field empty. The string "0" is not caught by
    // this test and is kept.
    if (const api::Json* invite = present(map, "invite_id"); invite && !(invite->is_number() && *invite == 0))
        u.inviteId = api::string(invite);
    u.todayCheckinBonus = intFromJson(map, "today_checkin_bonus");
    // Stricter than the level flags: a 1 here throws, while absent or null leaves the default
    // false.
    if (const api::Json* guest = present(map, "is_guest")) {
        if (!guest->is_boolean())
            typeError("is_guest", *guest, "bool?");
        u.isGuest = guest->get<bool>();
    }
    u.isFvip = intFromJson(map, "is_fvip");
    u.fvipExpireTime = number(map, "fvip_laster");
    u.isVipFlag = intFromJson(map, "is_vip");
    // The VIP expiry has the key "sup_laster", which does not follow the pattern of the other two
    // levels.
    u.vipExpireTime = number(map, "sup_laster");
    u.isSvip = intFromJson(map, "is_svip");
    u.svipExpireTime = number(map, "svip_laster");
    u.fvipName = text(map, "fvip_name");
    u.vipName = text(map, "vip_name");
    u.svipName = text(map, "svip_name");
    u.fvipExpireText = text(map, "fvip_expire_text");
    u.vipExpireText = text(map, "vip_expire_text");
    u.svipExpireText = text(map, "svip_expire_text");
    return u;
}

api::Json UserInfo::toJson() const
{
    api::Json j = api::Json::object();
    j["id"] = userId.toStdString();
    j["username"] = opt(username);
    j["tel"] = opt(phone);
    j["mail"] = opt(email);
    j["avatar"] = opt(avatar);
    j["registerTime"] = opt(registerTime);
    j["invite_id"] = opt(inviteId);
    j["today_checkin_bonus"] = todayCheckinBonus;
    j["is_guest"] = isGuest;
    j["is_fvip"] = isFvip;
    j["fvip_laster"] = opt(fvipExpireTime);
    j["is_vip"] = isVipFlag;
    j["sup_laster"] = opt(vipExpireTime);
    j["is_svip"] = isSvip;
    j["svip_laster"] = opt(svipExpireTime);
    j["fvip_name"] = opt(fvipName);
    j["vip_name"] = opt(vipName);
    j["svip_name"] = opt(svipName);
    j["fvip_expire_text"] = opt(fvipExpireText);
    j["vip_expire_text"] = opt(vipExpireText);
    j["svip_expire_text"] = opt(svipExpireText);
    return j;
}

QString UserInfo::toString() const
{
    // Each arg() call fills the lowest markers still left, so the calls must keep the order of the
    // numbers: the first fills %1 to %9, the next one %10, and so on.
    return QStringLiteral("UserInfo(userId: %1, username: %2, phone: %3, email: %4, avatar: %5, registerTime: %6, "
                          "inviteId: %7, todayCheckinBonus: %8, isGuest: %9, isFvip: %10, fvipExpireTime: %11, "
                          "isVipFlag: %12, vipExpireTime: %13, isSvip: %14, svipExpireTime: %15, fvipName: %16, "
                          "vipName: %17, svipName: %18, fvipExpireText: %19, vipExpireText: %20, svipExpireText: %21)")
        .arg(userId, shown(username), shown(phone), shown(email), shown(avatar), shown(registerTime), shown(inviteId),
             QString::number(todayCheckinBonus), isGuest ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(isFvip)
        .arg(shown(fvipExpireTime))
        .arg(isVipFlag)
        .arg(shown(vipExpireTime))
        .arg(isSvip)
        .arg(shown(svipExpireTime), shown(fvipName), shown(vipName), shown(svipName), shown(fvipExpireText),
             shown(vipExpireText), shown(svipExpireText));
}

// Tests the highest level first and looks at the flags alone, not at the expiry. With SVIP 0, VIP
// -1 and FVIP 1 the answer is "VIP".
QString UserInfo::highestLevel() const
{
    auto held = [](qint64 flag) { return flag == 1 || flag == -1; };
    if (held(isSvip))
        return QStringLiteral("SVIP");
    if (held(isVipFlag))
        return QStringLiteral("VIP");
    if (held(isFvip))
        return QStringLiteral("FVIP");
    return QStringLiteral("FREE");
}

qint64 UserInfo::fvipRemainingDays(qint64 now) const { return remainingDays(isFvip, fvipExpireTime, now); }
qint64 UserInfo::vipRemainingDays(qint64 now) const { return remainingDays(isVipFlag, vipExpireTime, now); }
qint64 UserInfo::svipRemainingDays(qint64 now) const { return remainingDays(isSvip, svipExpireTime, now); }

// The keys are the group ids that account_labels::levelGroupId returns, so both places must agree.
// Blank names are left out, which makes a lookup fail just as for a name that was never sent.
QMap<int, QString> UserInfo::levelNames() const
{
    QMap<int, QString> names;
    for (const auto& [group, name] : {std::pair{50, fvipName}, {100, vipName}, {200, svipName}}) {
        if (name && !name->trimmed().isEmpty())
            names.insert(group, name->trimmed());
    }
    return names;
}

// The other fields keep their defaults, so until the account is known the record reads as a FREE,
// non-guest user without contact data.
UserInfo UserInfo::placeholder(const QString& userId)
{
    UserInfo u;
    u.userId = userId;
    return u;
}

}  // namespace qel
