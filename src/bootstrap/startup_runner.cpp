/*
 * Moves the splash bar by counting updateProgress() calls, so start() has to come first: it zeroes
 * the count and takes the time that elapsedMs() subtracts. handOver() ignores the count and fills
 * the bar.
 */
#include "bootstrap/startup_runner.h"

#include "feature/splash/splash_providers.h"

#include <algorithm>

namespace qel {

namespace {
constexpr qint64 kSplashFinishLimitMs = 4000;
}

void StartupRunner::start()
{
    m_counter = 0;
    m_startMs = Clock::instance().elapsedMs();
}

qint64 StartupRunner::elapsedMs() const { return Clock::instance().elapsedMs() - m_startMs; }

void StartupRunner::updateProgress(const QString& text)
{
    m_container->read(splashProgressProvider)->set(text);
    ++m_counter;
    // The 12th call gives 12/13, about 0.92; the 13th would give 1.0 and is held at 0.95.
    const double fraction = std::clamp(double(m_counter) / kProgressSteps, 0.0, kProgressCap);
    m_container->read(splashProgressValueProvider)->set(fraction);
}

QCoro::Task<void> StartupRunner::handOver()
{
    m_container->read(splashProgressValueProvider)->set(1.0);
    SplashLaunch* launch = m_container->read(splashLaunchProvider);
    launch->launch();
    // A splash that never finishes its animation does not hold the start-up.
    co_await withTimeout(launch->finished(), kSplashFinishLimitMs);
}

}  // namespace qel
