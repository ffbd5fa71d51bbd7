/*
 * Joins the start-up's shared state to the splash's timeline. Progress and launch come in through
 * watched providers, the launch is passed to the timeline, and the timeline's end goes back
 * through SplashLaunch::finish().
 */
#include "feature/splash/splash_view_model.h"

#include "core/ui/theme.h"
#include "feature/splash/splash_providers.h"

#include <cmath>

namespace qel {

SplashViewModel::SplashViewModel(QObject* parent) : ViewModel(parent)
{
    connect(&m_timeline, &SplashTimeline::frame, this, &SplashViewModel::frame);
    connect(&m_timeline, &SplashTimeline::finishedChanged, this, &SplashViewModel::finish);
}

SplashViewModel::~SplashViewModel()
{
    // A splash that goes away never keeps the start-up waiting.
    finish();
}

int SplashViewModel::rocketFrame() const
{
    // Frames count from 0, so the end position is capped: 18/84 gives frame 18, while 1 gives 84
    // and becomes 83.
    return std::min(SplashTimeline::kFrames - 1, int(std::lround(m_timeline.rocket() * SplashTimeline::kFrames)));
}

void SplashViewModel::bind(ProviderContainer&)
{
    watch(splashProgressProvider,
          [this](ValueHolder<QString>* h) { assign(m_text, h->value(), &SplashViewModel::textChanged); });
    watch(splashProgressValueProvider,
          [this](ValueHolder<double>* h) { assign(m_progress, h->value(), &SplashViewModel::progressChanged); });
    watch(splashLaunchProvider, [this](SplashLaunch* l) {
        if (assign(m_launched, l->isLaunched(), &SplashViewModel::launchedChanged) && m_launched)
            m_timeline.launch();
    });
    // If the limit passes first, the splash is settled as still, and a later animationLoaded(true)
    // changes nothing because the timeline takes only the first prepared().
    m_prepareLimit.start(kPrepareLimitMs, [this] { m_timeline.prepared(false); });
}

void SplashViewModel::animationLoaded(bool ok)
{
    m_prepareLimit.stop();
    const ProviderContainer* c = container();
    // Without a container the motion counts as not reduced.
    const bool reduce = c && const_cast<ProviderContainer*>(c)->read(themeProvider)->reduceMotion();
    m_timeline.prepared(ok, reduce);
}

void SplashViewModel::setOnScreen(bool onScreen)
{
    if (assign(m_onScreen, onScreen, &SplashViewModel::onScreenChanged))
        m_timeline.setShown(onScreen);
}

void SplashViewModel::finish()
{
    // Reached from the timeline, from QML and from the destructor; SplashLaunch ignores the
    // repeats.
    if (SplashLaunch* launch = read(splashLaunchProvider))
        launch->finish();
}

}  // namespace qel

#include "moc_splash_view_model.cpp"
