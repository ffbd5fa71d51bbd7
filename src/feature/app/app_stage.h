#pragma once
// Which tree the window shows: the progress splash while the start-up runs,
// then the application.

#include "core/ui/view_model.h"

#include <QString>

namespace qel {

enum class AppStage { bootstrap, application };
extern const Provider<ValueHolder<AppStage>> appStageProvider;
// Swaps the splash for the application tree (once; later calls change nothing).
void showApplication(ProviderContainer& container);

class ShellViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stage READ stage NOTIFY stageChanged)
public:
    using ViewModel::ViewModel;
    // "bootstrap" or "application".
    QString stage() const { return m_stage; }

signals:
    void stageChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString m_stage = QStringLiteral("bootstrap");
};

}  // namespace qel
