#pragma once
// One log record and the printer interface the root printer implements.

#include "foundation/logger/logger.h"

#include <QString>
#include <memory>

namespace qel {

struct LogRecord {
    LoggerLevel level = LoggerLevel::Info;
    QString message;
    QString loggerName;
    // Local wall-clock time in microseconds since the Unix epoch.
    qint64 timeUs = 0;
    // Empty means none.
    QString error;
    QString stackTrace;

    // "[I] bootstrap: message"
    QString toString() const;
};

// Current wall-clock time in microseconds since the Unix epoch.
qint64 currentTimeUs();

// "HH:mm:ss.zzz" of the local time, with three more digits of microseconds
// when the microsecond part is not zero.
QString timeOfDay(qint64 timeUs);

class LogPrinter {
public:
    virtual ~LogPrinter() = default;
    virtual void onLog(const LogRecord& record) = 0;
};

// Installs the root printer with its threshold, replacing the one before
// (nullptr: records go nowhere). Records reach the printer synchronously,
// one at a time, in the order they are made.
void setRootPrinter(std::shared_ptr<LogPrinter> printer, LoggerLevel threshold);
LoggerLevel rootThreshold();

}  // namespace qel
