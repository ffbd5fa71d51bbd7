#pragma once
// Named loggers: one per name for the whole process, all feeding one root
// printer (console and app.log). Thread-safe: the engine's workers log too.

#include <QString>

namespace qel {

enum class LoggerLevel { Debug = 2, Info = 4, Warning = 8, Error = 16 };

class Logger {
public:
    // The logger of this name (created on first use, kept for the process).
    static Logger& named(const QString& name);

    const QString& name() const { return m_name; }

    void debug(const QString& message) const { log(LoggerLevel::Debug, message); }
    void info(const QString& message) const { log(LoggerLevel::Info, message); }
    void warning(const QString& message, const QString& error = {}, const QString& stackTrace = {}) const
    {
        log(LoggerLevel::Warning, message, error, stackTrace);
    }
    void error(const QString& message, const QString& error = {}, const QString& stackTrace = {}) const
    {
        log(LoggerLevel::Error, message, error, stackTrace);
    }
    void log(LoggerLevel level, const QString& message, const QString& error = {}, const QString& stackTrace = {}) const;

    explicit Logger(QString name) : m_name(std::move(name)) {}

private:
    QString m_name;
};

}  // namespace qel
