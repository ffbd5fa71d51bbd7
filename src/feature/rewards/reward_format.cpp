/*
 * Turns reward amounts and draw end times into text for the current language. Amounts in other
 * units pass through toMinutes first, and rewardMinutesLabel then picks the largest unit that
 * divides the minutes evenly. The amount's words come from the translations, the date's from
 * QLocale.
 */
#include "feature/rewards/reward_format.h"

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

#include <QLocale>

namespace qel::reward_format {

namespace {

// A missing or empty translation leaves the bare number, so the amount is still shown.
QString counted(const char* key, qint64 n)
{
    const QString text = LocaleSettings::instance()
                             .currentTranslations()[QString::fromLatin1(key)]
                             .call({{QStringLiteral("n"), n}})
                             .value_or(QString());
    return text.isEmpty() ? QString::number(n) : text;
}

// The remainder that is never negative.
qint64 remainder(qint64 value, qint64 by) { return ((value % by) + by) % by; }

}  // namespace

// 2880 gives 2 days; 1500 is no whole number of days but gives 25 hours; 90 stays 90 minutes. Zero
// and negative amounts always read as minutes.
QString rewardMinutesLabel(qint64 minutes)
{
    if (minutes >= 1440 && remainder(minutes, 1440) == 0)
        return counted("services.rewards.days", minutes / 1440);
    if (minutes < 60 || remainder(minutes, 60) != 0)
        return counted("services.rewards.minutes", minutes);
    return counted("services.rewards.hours", minutes / 60);
}

// 2 with " Hours " gives 120, and 90 seconds give 1.
qint64 toMinutes(qint64 amount, const QString& unit)
{
    const QString u = unit.trimmed().toLower();
    if (u == u"day" || u == u"days")
        return amount * 1440;
    if (u == u"hour" || u == u"hours")
        return amount * 60;
    if (u == u"second" || u == u"seconds")
        return amount / 60;
    return amount;
}

QString checkInRewardLabel(const CheckInReward& reward)
{
    return rewardMinutesLabel(toMinutes(reward.duration, reward.durationUnit));
}

QString cycleEndLabel(const QDateTime& time, AppLocale locale)
{
    // Year, short month name and day in each language's own order, then
    // the 24-hour time.
    QString date;
    // A new language needs a case here; without one the date stays empty and only the time is
    // printed.
    switch (locale) {
    case AppLocale::en:
        date = QStringLiteral("MMM d, yyyy");
        break;
    case AppLocale::de:
        date = QStringLiteral("d. MMM yyyy");
        break;
    case AppLocale::es:
    case AppLocale::fr:
        date = QStringLiteral("d MMM yyyy");
        break;
    case AppLocale::ja:
    case AppLocale::zh:
    case AppLocale::zhTw:
        // The year, month and day signs are no format letters, so they need no quotes.
        date = QStringLiteral("yyyy年M月d日");
        break;
    case AppLocale::ko:
        date = QStringLiteral("yyyy년 M월 d일");
        break;
    }
    // Month names follow the app's language, not the system's, while the time is moved to the
    // system's time zone.
    return QLocale(languageTag(locale)).toString(time.toLocalTime(), date + QStringLiteral(" HH:mm"));
}

}  // namespace qel::reward_format
