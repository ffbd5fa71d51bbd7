#pragma once
// Runs start-up steps one after the other: each named, timed and logged on
// the "bootstrap" logger, optionally with a time limit, and moves the splash
// progress between them.

#include "vpn_core/bootstrap/step_runner.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/timeout.h"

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

    // Runs one named, timed and logged step (see runStep).
    template <class T>
    QCoro::Task<T> init(QString name, std::function<QCoro::Task<T>()> action, std::optional<qint64> timeoutMs = {})
    {
        return runStep<T>(std::move(name), std::move(action), timeoutMs);
    }
    template <class T>
    QCoro::Task<std::optional<T>> safeInit(QString name, std::function<QCoro::Task<T>()> action,
                                           std::optional<qint64> timeoutMs = {})
    {
        return runSafeStep<T>(std::move(name), std::move(action), timeoutMs);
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
