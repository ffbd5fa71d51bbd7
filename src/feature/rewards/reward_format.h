#pragma once
// How reward amounts read: whole minutes as days, hours or minutes in the
// current language, a check-in reward converted to minutes first, and the
// end of a lucky-draw round as a local date and time.

#include "core/localization/app_locale.h"
#include "core/rewards/reward_records.h"

#include <QDateTime>

namespace qel::reward_format {

// Days when the minutes are a whole number of days (at least one), else
// minutes below an hour or when not whole hours, else hours.
QString rewardMinutesLabel(qint64 minutes);
// "day(s)" x 1440, "hour(s)" x 60, "second(s)" / 60 (towards zero); any
// other unit (minutes, none, unknown) as it is. The unit is trimmed and
// read in any case.
qint64 toMinutes(qint64 amount, const QString& unit);
QString checkInRewardLabel(const CheckInReward& reward);
// The language's short month date and the 24-hour time: "Mar 5, 2025 14:30".
QString cycleEndLabel(const QDateTime& time, AppLocale locale);

}  // namespace qel::reward_format
