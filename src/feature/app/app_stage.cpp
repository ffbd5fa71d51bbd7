/*
 * Holds the window's stage in one shared provider. showApplication writes it, and a bound
 * ShellViewModel turns it into the text QML reads, with any value other than application shown as
 * "bootstrap".
 */
#include "feature/app/app_stage.h"

namespace qel {

const Provider<ValueHolder<AppStage>> appStageProvider(QStringLiteral("appStageProvider"),
                                                       [](Ref&) { return new ValueHolder<AppStage>(); });

void showApplication(ProviderContainer& container) { container.read(appStageProvider)->set(AppStage::application); }

void ShellViewModel::bind(ProviderContainer&)
{
    watch(appStageProvider, [this](ValueHolder<AppStage>* h) {
        assign(m_stage,
               h->value() == AppStage::application ? QStringLiteral("application") : QStringLiteral("bootstrap"),
               &ShellViewModel::stageChanged);
    });
}

}  // namespace qel

#include "moc_app_stage.cpp"
