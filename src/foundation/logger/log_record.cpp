/*
 * Renders a record as one line of text, and reads and formats wall-clock microseconds.
 */
#include "foundation/logger/log_record.h"

#include <QDateTime>
#include <chrono>

namespace qel {

QString LogRecord::toString() const
{
    return u'[' + loggerLevelName(level).left(1) + QStringLiteral("] ") + loggerName + QStringLiteral(": ") + message;
}

qint64 currentTimeUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString timeOfDay(qint64 timeUs)
{
    const qint64 ms = timeUs / 1000;
    // 1234567 us splits into 1234 ms and 567 us, so the text ends in ".234567"; a remainder of 5
    // is padded to "005".
    const int us = int(timeUs % 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz"));
    if (us != 0)
        text += QStringLiteral("%1").arg(us, 3, 10, QLatin1Char('0'));
    return text;
}

}  // namespace qel
