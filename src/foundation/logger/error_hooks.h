#pragma once
// The process's last-resort error reporting on the logger "app".

#include "foundation/logger/logger.h"

#include <QString>

namespace qel {

// What the toolkit reports about an error it caught.
struct ToolkitErrorDetails {
    QString exception;    // the error's own text
    QString description;  // the toolkit's description of it
    QString stackTrace;
    bool silent = false;  // reported for information only: not logged
};

// Logger::logToolkitError writes this label followed by the description,
// Logger::logUncaughtPlatformError the other followed by the error's text.
inline constexpr auto toolkitErrorLabel = "Qt Error: ";
inline constexpr auto dispatcherErrorLabel = "QCoreApplicationError: ";

// Installs both hooks for the process, replacing what was installed:
// critical and fatal Qt messages become toolkit errors (other messages keep
// their usual output), and an exception that escapes to std::terminate is
// logged as an uncaught error before the process ends.
void installErrorHooks();

}  // namespace qel
