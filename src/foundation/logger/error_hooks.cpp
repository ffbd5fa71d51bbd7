/*
 * Sends critical and fatal Qt messages and escaped exceptions to Logger; a critical message ends
 * there, while a fatal one is logged first and then takes the ordinary output path, which may end
 * the process.
 */
#include "foundation/logger/error_hooks.h"

#include "foundation/utils/result.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace qel {

namespace {

QtMessageHandler g_previousHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        Logger::logToolkitError({message, message, captureStackTrace(2), false});
        if (type != QtFatalMsg)
            return;
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    } else {
        std::fputs(qFormatLogMessage(type, context, message).append(u'\n').toLocal8Bit().constData(), stderr);
        if (type == QtFatalMsg)
            std::abort();
    }
}

[[noreturn]] void terminateHandler()
{
    ErrorInfo info{QStringLiteral("terminate called without an active exception"), captureStackTrace(1)};
    // Rethrown because currentErrorInfo() reads the exception being handled; without one, the text
    // above stands.
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (...) {
            info = currentErrorInfo();
        }
    }
    Logger::logUncaughtPlatformError(info.error, info.stackTrace);
    std::abort();
}

}  // namespace

void installErrorHooks()
{
    QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    // On a repeated install the previous handler is messageHandler itself; keeping it would make
    // forwarded messages recurse without end.
    if (previous != messageHandler)
        g_previousHandler = previous;
    std::set_terminate(terminateHandler);
}

}  // namespace qel
