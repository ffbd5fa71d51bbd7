/*
 * Words the account values in the language of the given Translations. membershipLeft() does the
 * clock arithmetic that remainingLabel() puts into text, and planLabel() finds the level's name
 * through levelDisplayName() and levelGroupId(). Nothing is kept between calls, so a shown
 * remaining time has to be asked for again to stay current.
 */
#include "core/account_display/account_labels.h"

#include "foundation/utils/clock.h"
#include "gen/translations.h"

namespace qel::account_labels {

namespace {
const QString kNoValue = QStringLiteral("—");
}

int levelGroupId(const QString& level)
{
    const QString key = level.trimmed().toUpper();
    if (key == u"SVIP")
        return 200;
    if (key == u"VIP")
        return 100;
    if (key == u"FVIP")
        return 50;
    return 0;
}

// An unknown level has id 0, which UserInfo::levelNames() does not use as a key, so the result is
// empty.
QString levelDisplayName(const QString& level, const QMap<int, QString>& names)
{
    return names.value(levelGroupId(level)).trimmed();
}

std::optional<MembershipLeft> membershipLeft(const std::optional<QDateTime>& expiry)
{
    if (!expiry)
        return std::nullopt;
    const qint64 ms = expiry->toMSecsSinceEpoch() - Clock::instance().nowMs();
    // The exact moment of expiry, 0 ms left, does not count as expired yet and is shown as 1 hour.
    if (ms < 0)
        return MembershipLeft{.expired = true, .hours = false, .value = 0};
    const qint64 hours = ms / 3'600'000;
    // From 24 whole hours on the count is in days, rounded up: 24 hours give (24 + 23) / 24 = 1
    // day, and 25 hours give 2.
    if (hours > 23)
        return MembershipLeft{.expired = false, .hours = false, .value = (hours + 23) / 24};
    // Minutes are dropped, so 23 hours 59 minutes show as 23 hours; less than one hour is raised
    // to 1 so that the label does not say 0.
    return MembershipLeft{.expired = false, .hours = true, .value = std::max<qint64>(hours, 1)};
}

std::optional<QString> expiryLabel(const Translations& t, const AccountDisplay& display)
{
    if (display.level == u"FREE")
        return std::nullopt;
    if (display.permanent)
        return t.realData().memberPermanent();
    if (display.expiry)
        return t.realData().memberExpiresOn(display.expiry->toString(QStringLiteral("yyyy-MM-dd")));
    return std::nullopt;
}

QString planLabel(const Translations& t, const AccountDisplay& display, const QMap<int, QString>& names)
{
    if (display.level == u"FREE")
        return t.realData().planFree();
    // Without a name for the level, the text for a plain member is used instead of one with a gap.
    const QString name = levelDisplayName(display.level, names);
    return name.isEmpty() ? t.realData().planMemberPlain() : t.realData().planMember(name);
}

QString remainingLabel(const Translations& t, const AccountDisplay& display)
{
    // Tested first because a permanent level has no expiry and would otherwise end as a dash.
    if (display.permanent)
        return t.realData().permanent();
    const auto left = membershipLeft(display.expiry);
    if (!left)
        return kNoValue;
    if (left->expired)
        return t.realData().expired();
    return left->hours ? t.realData().hoursLeft(left->value) : t.realData().daysLeft(left->value);
}

QString devicesLabel(const Translations& t, const DeviceQuota& quota)
{
    const qint64 count = quota.devices.size();
    // Without a limit, only the number of devices is given.
    if (const auto limit = quota.limit())
        return t.realData().devicesUsed(*limit, count);
    return t.realData().devicesOnline(count);
}

QString formatDateTime(const std::optional<QDateTime>& time)
{
    return time ? time->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : kNoValue;
}

}  // namespace qel::account_labels
