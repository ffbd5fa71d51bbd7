#include "feature/app/splash_view_model.h"

#include "feature/splash/splash_providers.h"

namespace qel {

SplashViewModel::SplashViewModel(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(&container)
{
    m_textSub = container.listen(
        splashProgressProvider,
        [this](ValueHolder<QString>* h) {
            m_text = h->value();
            emit textChanged();
        },
        true);
    m_progressSub = container.listen(
        splashProgressValueProvider,
        [this](ValueHolder<double>* h) {
            m_progress = h->value();
            emit progressChanged();
        },
        true);
    m_launchSub = container.listen(
        splashLaunchProvider,
        [this](SplashLaunch* l) {
            if (l->isLaunched() != m_launched) {
                m_launched = l->isLaunched();
                emit launchedChanged();
            }
        },
        true);
}

void SplashViewModel::finish() { m_container->read(splashLaunchProvider)->finish(); }

void ShellViewModel::showApplication()
{
    if (m_stage == QStringLiteral("application"))
        return;
    m_stage = QStringLiteral("application");
    emit stageChanged();
}

}  // namespace qel
