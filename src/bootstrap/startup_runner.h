#pragma once
// Runs start-up steps one after the other: each named, timed and logged on
// the "bootstrap" logger, optionally with a time limit, and moves the splash
// progress between them.

#include "core/logger/logger.h"
#include "core/providers/provider_container.h"
#include "core/utils/clock.h"
#include "core/utils/result.h"
#include "core/utils/timeout.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

namespace qel {

class StartupRunner {
public:
    // Steps that no longer advance the bar past this before the hand-over.
    static constexpr int kProgressSteps = 13;
    static constexpr double kProgressCap = 0.95;

    explicit StartupRunner(ProviderContainer& container) : m_container(&container) {}

    // Takes the start time (after the first tree is shown) and resets the counter.
    void start();
    qint64 elapsedMs() const;
    int progressCount() const { return m_counter; }

    // Runs one step; answers its value or rethrows its error (a time-out
    // included) after logging it. The limit counts from the moment the action
    // has handed back its pending result; the action itself goes on.
    template <class T>
    QCoro::Task<T> init(QString name, std::function<QCoro::Task<T>()> action, std::optional<qint64> timeoutMs = {})
    {
        const qint64 started = Clock::instance().elapsedMs();
        Logger::named(QStringLiteral("bootstrap")).info(QStringLiteral("initializing [%1]").arg(name));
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
            Logger::named(QStringLiteral("bootstrap"))
                .error(QStringLiteral("[%1] error initializing").arg(name), failure->error, failure->stackTrace);
            std::rethrow_exception(thrown);
        }
        Logger::named(QStringLiteral("bootstrap"))
            .debug(QStringLiteral("[%1] initialized in %2ms").arg(name).arg(Clock::instance().elapsedMs() - started));
        co_return std::move(*value);
    }

    // The same, but any error (a time-out included) answers nothing.
    template <class T>
    QCoro::Task<std::optional<T>> safeInit(QString name, std::function<QCoro::Task<T>()> action,
                                           std::optional<qint64> timeoutMs = {})
    {
        std::optional<T> result;
        try {
            result.emplace(co_await init<T>(std::move(name), std::move(action), timeoutMs));
        } catch (...) {
        }
        co_return result;
    }

    // Shows text on the splash and moves its bar one step (capped at 0.95).
    void updateProgress(const QString& text);

    // The end of every start-up: the bar jumps to 1.0, the splash is told to
    // launch and given at most 4 s to finish its closing animation.
    QCoro::Task<void> handOver();

private:
    ProviderContainer* m_container;
    int m_counter = 0;
    qint64 m_startMs = 0;
};

}  // namespace qel
