#pragma once
// The time of an order as the orders page shows it: whole seconds since the
// epoch or a date-time text, in local time as the display language writes a
// numeric date and a 24-hour time; any other text as it came.

#include <QLocale>
#include <QString>

namespace qel {

QString formatOrderTime(const QString& createdAt, const QLocale& locale);

}  // namespace qel
