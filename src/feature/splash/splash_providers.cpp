/*
 * Runs the launch hand-shake on two flags that are set once and never cleared, and provides it
 * beside the progress text and fraction. finish() signals first and then wakes the coroutines that
 * finished() has parked.
 */
#include "feature/splash/splash_providers.h"

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

#include <QPointer>

namespace qel {

void SplashLaunch::launch()
{
    if (m_launched)
        return;
    // Set before the signals, so a slot already sees the new state and a nested call returns
    // early.
    m_launched = true;
    emit launched();
    emit changed();
}

void SplashLaunch::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finishedSignal();
    emit changed();
    // Resumed coroutines run inside this loop, so it walks a list of its own, detached from the
    // member.
    for (auto h : std::exchange(m_waiters, {}))
        h.resume();
}

QCoro::Task<void> SplashLaunch::finished()
{
    struct Awaiter {
        SplashLaunch* launch;
        bool await_ready() const noexcept { return launch->m_finished; }
        void await_suspend(std::coroutine_handle<> h) { launch->m_waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
    co_await Awaiter{this};
}

const Provider<ValueHolder<QString>> splashProgressProvider("splashProgressProvider", [](Ref&) {
    return new ValueHolder<QString>(LocaleSettings::instance().currentTranslations().splash().initializing());
});

const Provider<ValueHolder<double>> splashProgressValueProvider("splashProgressValueProvider",
                                                                [](Ref&) { return new ValueHolder<double>(0.0); });

const Provider<SplashLaunch> splashLaunchProvider("splashLaunchProvider", [](Ref&) { return new SplashLaunch; });

}  // namespace qel

#include "moc_splash_providers.cpp"
