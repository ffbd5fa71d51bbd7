/*
 * Feeds the start-up screens from shared providers. SplashViewModel mirrors the progress text,
 * fraction and launch state into members for QML, while ShellViewModel mirrors the stage that
 * showApplication sets.
 */
#include "feature/app/splash_view_model.h"

#include "feature/splash/splash_providers.h"

namespace qel {

const Provider<ValueHolder<AppStage>> appStageProvider(QStringLiteral("appStageProvider"),
                                                       [](Ref&) { return new ValueHolder<AppStage>(); });

void showApplication(ProviderContainer& container) { container.read(appStageProvider)->set(AppStage::application); }

void SplashViewModel::bind(ProviderContainer&)
{
    watch(splashProgressProvider,
          [this](ValueHolder<QString>* h) { assign(m_text, h->value(), &SplashViewModel::textChanged); });
    watch(splashProgressValueProvider,
          [this](ValueHolder<double>* h) { assign(m_progress, h->value(), &SplashViewModel::progressChanged); });
    watch(splashLaunchProvider,
          [this](SplashLaunch* l) { assign(m_launched, l->isLaunched(), &SplashViewModel::launchedChanged); });
}

// Leaves m_launched alone: the launch object takes the call, and the flag follows that object
// through the watch made in bind. Without a launch object the call does nothing.
void SplashViewModel::finish()
{
    if (SplashLaunch* launch = read(splashLaunchProvider))
        launch->finish();
}

void ShellViewModel::bind(ProviderContainer&)
{
    watch(appStageProvider, [this](ValueHolder<AppStage>* h) {
        assign(m_stage,
               h->value() == AppStage::application ? QStringLiteral("application") : QStringLiteral("bootstrap"),
               &ShellViewModel::stageChanged);
    });
}

}  // namespace qel
