#pragma once
// What the window's QML reads during start-up: the splash's text, fraction
// and launch state, and which tree is shown.

#include "core/ui/view_model.h"

#include <QString>

namespace qel {

// Which tree the window shows: the progress splash, then the application.
enum class AppStage { bootstrap, application };
extern const Provider<ValueHolder<AppStage>> appStageProvider;
// Swaps the splash for the application tree (once; later calls change nothing).
void showApplication(ProviderContainer& container);

class SplashViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool launched READ launched NOTIFY launchedChanged)
public:
    using ViewModel::ViewModel;

    QString text() const { return m_text; }
    double progress() const { return m_progress; }
    bool launched() const { return m_launched; }
    // The splash's closing animation is over (or the splash went away).
    Q_INVOKABLE void finish();

signals:
    void textChanged();
    void progressChanged();
    void launchedChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString m_text;
    double m_progress = 0;
    bool m_launched = false;
};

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
