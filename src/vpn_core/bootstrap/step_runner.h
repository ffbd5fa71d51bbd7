#pragma once
// One named start-up step: logged on the "bootstrap" logger when it starts,
// when it succeeds (with its duration) and when it fails (with the error and
// its stack), optionally with a time limit that counts from the moment the
// action handed back its pending result. Both start-up layers use it.

#include "foundation/logger/logger.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"
#include "foundation/utils/timeout.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

namespace qel {

// Answers the action's value or rethrows its error (a time-out included).
template <class T>
QCoro::Task<T> runStep(QString name, std::function<QCoro::Task<T>()> action, std::optional<qint64> timeoutMs = {})
{
    Logger& log = Logger::named(QStringLiteral("bootstrap"));
    const qint64 started = Clock::instance().elapsedMs();
    log.info(QStringLiteral("initializing [%1]").arg(name));
    std::optional<ErrorInfo> failure;
    std::exception_ptr thrown;
    std::optional<T> value;
    try {
        QCoro::Task<T> pending = action();
        if (timeoutMs)
            value.emplace(co_await withTimeoutOrThrow(std::move(pending), *timeoutMs));
        else
            value.emplace(co_await std::move(pending));
    } catch (...) {
        thrown = std::current_exception();
        failure = currentErrorInfo();
    }
    if (failure) {
        log.error(QStringLiteral("[%1] error initializing").arg(name), failure->error, failure->stackTrace);
        std::rethrow_exception(thrown);
    }
    log.debug(QStringLiteral("[%1] initialized in %2ms").arg(name).arg(Clock::instance().elapsedMs() - started));
    co_return std::move(*value);
}

// The same, but any error answers nothing (its error line is still written).
template <class T>
QCoro::Task<std::optional<T>> runSafeStep(QString name, std::function<QCoro::Task<T>()> action,
                                          std::optional<qint64> timeoutMs = {})
{
    std::optional<T> result;
    try {
        result.emplace(co_await runStep<T>(std::move(name), std::move(action), timeoutMs));
    } catch (...) {
    }
    co_return result;
}

}  // namespace qel
