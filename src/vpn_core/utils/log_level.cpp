/*
 * Converts log levels to and from their names. The reverse lookup compares against enumName, so
 * each name is spelled once and both directions agree.
 */
#include "vpn_core/utils/log_level.h"

#include <array>

namespace qel {

namespace {
// A level missing here would still print, but logLevelFromName could not find it.
constexpr std::array kLevels{LogLevel::trace, LogLevel::debug, LogLevel::info, LogLevel::warn,
                             LogLevel::error, LogLevel::fatal, LogLevel::panic};
}

QString enumName(LogLevel value)
{
    switch (value) {
    case LogLevel::trace: return QStringLiteral("trace");
    case LogLevel::debug: return QStringLiteral("debug");
    case LogLevel::info: return QStringLiteral("info");
    case LogLevel::warn: return QStringLiteral("warn");
    case LogLevel::error: return QStringLiteral("error");
    case LogLevel::fatal: return QStringLiteral("fatal");
    case LogLevel::panic: return QStringLiteral("panic");
    }
    return {};
}

QString printedForm(LogLevel value) { return QStringLiteral("LogLevel.") + enumName(value); }

std::optional<LogLevel> logLevelFromName(const QString& name)
{
    for (LogLevel l : kLevels) {
        // The comparison is case-sensitive: "Warn" gives nullopt.
        if (enumName(l) == name)
            return l;
    }
    return std::nullopt;
}

}  // namespace qel
