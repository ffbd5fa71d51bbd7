#pragma once
// Named loggers: one per name for the whole process, all feeding one root
// printer (console and app.log). Thread-safe: the engine's workers log too.
//
//   const auto& log = qel::Logger::named("ProfileRepositoryImpl");
//   log.info("profile added");
//   log.warning("could not read", error.error, error.stackTrace);

#include <QString>

namespace qel {

struct ToolkitErrorDetails;

// Levels of records; All and Off are thresholds only.
enum class LoggerLevel { All = 0, Debug = 2, Info = 4, Warning = 8, Error = 16, Off = 100 };

// "Debug", "Info", "Warning", "Error" (and "All", "Off" for thresholds).
QString loggerLevelName(LoggerLevel level);

class Logger {
public:
    // The logger of this name (created on first use, kept for the process).
    // A dotted name "a.b" also makes its parent "a"; records carry the full
    // name. A name must not begin with a point (std::invalid_argument).
    static Logger& named(const QString& name);

    // The process-wide loggers of the start-up and the shell.
    static Logger& app() { return named(QStringLiteral("app")); }
    static Logger& bootstrap() { return named(QStringLiteral("bootstrap")); }
    static Logger& preferences() { return named(QStringLiteral("preferences")); }

    // Full dotted name, the part after the last point, and the parent (none
    // for a top-level name).
    const QString& name() const { return m_name; }
    QString shortName() const;
    Logger* parent() const { return m_parent; }

    // A child logger: this logger's full name, a point and the child's name.
    Logger& child(const QString& name) const { return named(m_name + u'.' + name); }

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
    // Makes a record now and hands it to the root printer when its level
    // passes the threshold. An empty error or stack trace means none.
    void log(LoggerLevel level, const QString& message, const QString& error = {}, const QString& stackTrace = {}) const;

    // The two last-resort error hooks (installed by installErrorHooks(),
    // error_hooks.h), both logging at level error on the logger "app".
    static void logToolkitError(const ToolkitErrorDetails& details);
    static bool logUncaughtPlatformError(const QString& error, const QString& stackTrace);

    // Whether a record of this level would be printed now.
    static bool isLoggable(LoggerLevel level);

    explicit Logger(QString name, Logger* parent = nullptr) : m_name(std::move(name)), m_parent(parent) {}
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    QString m_name;
    Logger* m_parent;
};

}  // namespace qel
