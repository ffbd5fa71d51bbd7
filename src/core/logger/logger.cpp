/*
 * Keeps a process-wide registry of named loggers and prints their lines to stderr. One mutex
 * guards both the registry and the output; a line is fully built before the lock is taken.
 */
#include "core/logger/logger.h"

#include <QDateTime>
#include <QHash>
#include <cstdio>
#include <memory>
#include <mutex>

namespace qel {

namespace {
std::mutex g_mutex;

QString levelName(LoggerLevel level)
{
    switch (level) {
    case LoggerLevel::Debug: return QStringLiteral("DEBUG");
    case LoggerLevel::Info: return QStringLiteral("INFO");
    case LoggerLevel::Warning: return QStringLiteral("WARNING");
    case LoggerLevel::Error: return QStringLiteral("ERROR");
    }
    return {};
}
}  // namespace

Logger& Logger::named(const QString& name)
{
    static QHash<QString, std::shared_ptr<Logger>> loggers;
    std::lock_guard lock(g_mutex);
    // A new name first gets a null slot, filled below. Entries are never removed, and the Logger
    // sits behind a pointer, so returned references survive a rehash.
    auto& slot = loggers[name];
    if (!slot)
        slot = std::make_shared<Logger>(name);
    return *slot;
}

void Logger::log(LoggerLevel level, const QString& message, const QString& error, const QString& stackTrace) const
{
    // The level is padded to ten characters to align the names: "[INFO]" gains four spaces,
    // "[WARNING]" one.
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u' ' +
                   (u'[' + levelName(level) + u']').leftJustified(10) + QStringLiteral(" [") + m_name +
                   QStringLiteral("] ") + message;
    if (!error.isEmpty())
        line += u'\n' + error;
    if (!stackTrace.isEmpty())
        line += u'\n' + stackTrace;
    std::lock_guard lock(g_mutex);
    std::fputs(line.toUtf8().append('\n').constData(), stderr);
    std::fflush(stderr);
}

}  // namespace qel
