#pragma once
// What the window's QML reads during start-up: the splash's text, fraction
// and launch state, and which tree is shown.

#include "foundation/providers/provider_container.h"

#include <QObject>
#include <QString>

namespace qel {

class SplashViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool launched READ launched NOTIFY launchedChanged)
public:
    explicit SplashViewModel(ProviderContainer& container, QObject* parent = nullptr);

    QString text() const { return m_text; }
    double progress() const { return m_progress; }
    bool launched() const { return m_launched; }
    Q_INVOKABLE void finish();

signals:
    void textChanged();
    void progressChanged();
    void launchedChanged();

private:
    ProviderContainer* m_container;
    QString m_text;
    double m_progress = 0;
    bool m_launched = false;
    Subscription m_textSub;
    Subscription m_progressSub;
    Subscription m_launchSub;
};

class ShellViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stage READ stage NOTIFY stageChanged)
public:
    using QObject::QObject;
    QString stage() const { return m_stage; }
    void showApplication();

signals:
    void stageChanged();

private:
    QString m_stage = QStringLiteral("bootstrap");
};

}  // namespace qel
