/*
 * Keeps one process-wide table of loggers and one root printer, each behind its own mutex. A log
 * call first checks the atomic threshold without a lock, builds the record, then takes the root
 * lock and hands the record to the printer. Both error hooks feed the same path through the "app"
 * logger. A printer must not log a passing record from its own onLog(): the root mutex is held
 * during that call and is not recursive.
 */
#include "foundation/logger/logger.h"

#include "foundation/logger/error_hooks.h"
#include "foundation/logger/log_record.h"

#include <QHash>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace qel {

namespace {

struct Registry {
    std::mutex mutex;
    // The shared_ptr keeps each Logger at a fixed address when the hash rehashes, so references
    // handed out by named() stay valid.
    QHash<QString, std::shared_ptr<Logger>> loggers;
};

Registry& registry()
{
    static Registry* r = new Registry;  // outlives static destructors that still log
    return *r;
}

// The root printer. Printing holds this lock so lines from worker threads
// stay whole and keep the order in which their records were made.
struct Root {
    std::mutex mutex;
    std::shared_ptr<LogPrinter> printer;
    // Atomic so that isLoggable() can read it without the mutex.
    std::atomic<int> threshold{int(LoggerLevel::Off)};
};

Root& root()
{
    static Root* r = new Root;
    return *r;
}

// The caller must hold r.mutex, which the recursion relies on. For "a.b.c" it first makes "a.b",
// which in turn first makes "a".
Logger* namedLocked(Registry& r, const QString& name)
{
    auto& slot = r.loggers[name];
    if (!slot) {
        const qsizetype dot = name.lastIndexOf(u'.');
        Logger* parent = dot > 0 ? namedLocked(r, name.left(dot)) : nullptr;
        // The parent's insertion may have rehashed: look the slot up again.
        auto& fresh = r.loggers[name];
        fresh = std::make_shared<Logger>(name, parent);
        return fresh.get();
    }
    return slot.get();
}

}  // namespace

QString loggerLevelName(LoggerLevel level)
{
    switch (level) {
    case LoggerLevel::All: return QStringLiteral("All");
    case LoggerLevel::Debug: return QStringLiteral("Debug");
    case LoggerLevel::Info: return QStringLiteral("Info");
    case LoggerLevel::Warning: return QStringLiteral("Warning");
    case LoggerLevel::Error: return QStringLiteral("Error");
    case LoggerLevel::Off: return QStringLiteral("Off");
    }
    return {};
}

Logger& Logger::named(const QString& name)
{
    if (name.startsWith(u'.'))
        throw std::invalid_argument("logger name must not begin with a point: " + name.toStdString());
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return *namedLocked(r, name);
}

QString Logger::shortName() const
{
    // Without a point lastIndexOf() gives -1, so mid(0) returns the whole name; "a.b" gives
    // mid(2), which is "b".
    return m_name.mid(m_name.lastIndexOf(u'.') + 1);
}

bool Logger::isLoggable(LoggerLevel level)
{
    return int(level) >= root().threshold.load();
}

void Logger::log(LoggerLevel level, const QString& message, const QString& error, const QString& stackTrace) const
{
    if (!isLoggable(level))
        return;
    LogRecord record{level, message, m_name, currentTimeUs(), error, stackTrace};
    auto& r = root();
    std::lock_guard lock(r.mutex);
    // The threshold may have changed while waiting for the lock.
    if (!r.printer || int(level) < r.threshold.load())
        return;
    try {
        r.printer->onLog(record);
    } catch (...) {
        // Logging never throws into its caller.
    }
}

void setRootPrinter(std::shared_ptr<LogPrinter> printer, LoggerLevel threshold)
{
    auto& r = root();
    std::lock_guard lock(r.mutex);
    r.printer = std::move(printer);
    // Without a printer the threshold becomes Off, so ordinary records are turned away before they
    // are built.
    r.threshold = r.printer ? int(threshold) : int(LoggerLevel::Off);
}

LoggerLevel rootThreshold()
{
    return LoggerLevel(root().threshold.load());
}

void Logger::logToolkitError(const ToolkitErrorDetails& details)
{
    if (details.silent)
        return;
    app().error(QString::fromLatin1(toolkitErrorLabel) + details.description, details.exception, details.stackTrace);
}

bool Logger::logUncaughtPlatformError(const QString& error, const QString& stackTrace)
{
    app().error(QString::fromLatin1(dispatcherErrorLabel) + error, error, stackTrace);
    return true;
}

}  // namespace qel
