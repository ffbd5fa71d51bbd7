/*
 * Formats the creation time of an order for display. The input is tried as whole epoch seconds
 * first and as ISO-like text second, and input that yields no valid time is handed back unchanged.
 */
#include "feature/payment/order_time.h"

#include <QDateTime>
#include <QRegularExpression>

namespace qel {

namespace {

// The language's short numeric date with the full year: "M/d/yyyy",
// "dd.MM.yyyy", "yyyy/M/d".
QString numericDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A whole run of y is replaced at once, so "M/d/yy" becomes "M/d/yyyy" and a format that
    // already has "yyyy" stays as it is.
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

}  // namespace

QString formatOrderTime(const QString& createdAt, const QLocale& locale)
{
    QDateTime time;
    bool whole = false;
    // "1704450030" converts completely and means 2024-01-05 10:20:30 UTC; "2024-01-05" does not
    // convert and goes on to the text branch.
    const qint64 seconds = createdAt.toLongLong(&whole);
    if (whole) {
        time = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    } else {
        QString iso = createdAt.trimmed();
        // "2024-01-05 10:20:30" is read like the ISO form with its "T".
        if (iso.size() > 10 && iso.at(10) == u' ')
            iso[10] = u'T';
        time = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!time.isValid())
            time = QDateTime::fromString(iso, Qt::ISODate);
        if (!time.isValid())
            return createdAt;
        // A text with "Z" or an offset is shifted to local time; one without is already read as
        // local time and keeps its hour.
        time = time.toLocalTime();
    }
    // Reached with an invalid time only for a number of seconds that QDateTime cannot represent.
    if (!time.isValid())
        return createdAt;
    return locale.toString(time, numericDateFormat(locale) + QStringLiteral(" HH:mm"));
}

}  // namespace qel
