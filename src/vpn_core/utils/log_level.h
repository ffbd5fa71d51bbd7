#pragma once

#include <QString>
#include <optional>

namespace qel {

// Log levels of the tunnel core, stored and sent by name.
enum class LogLevel { trace, debug, info, warn, error, fatal, panic };

QString enumName(LogLevel value);                       // "warn"
QString printedForm(LogLevel value);                    // "LogLevel.warn"
std::optional<LogLevel> logLevelFromName(const QString& name);

}  // namespace qel
