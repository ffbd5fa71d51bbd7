#pragma once
// Labels of the account pages, from the "realData" texts of a language.

#include "core/account_display/account_display.h"
#include "core/account_display/device_quota.h"

#include <QMap>

namespace qel {

class Translations;

struct MembershipLeft {
    bool expired = false;
    // The count is in hours, else in days.
    bool hours = false;
    qint64 value = 0;
    QEL_RECORD(MembershipLeft, expired, hours, value)
};

namespace account_labels {

// "SVIP" 200, "VIP" 100, "FVIP" 50 (trimmed, any case), else 0.
int levelGroupId(const QString& level);
// The name under the level's group id, trimmed; "" when missing.
QString levelDisplayName(const QString& level, const QMap<int, QString>& names);
// Measured from the process clock's now.
std::optional<MembershipLeft> membershipLeft(const std::optional<QDateTime>& expiry);
std::optional<QString> expiryLabel(const Translations& t, const AccountDisplay& display);
QString planLabel(const Translations& t, const AccountDisplay& display, const QMap<int, QString>& names);
QString remainingLabel(const Translations& t, const AccountDisplay& display);
QString devicesLabel(const Translations& t, const DeviceQuota& quota);
// "yyyy-MM-dd HH:mm", or "—" for no time.
QString formatDateTime(const std::optional<QDateTime>& time);

}  // namespace account_labels

}  // namespace qel
