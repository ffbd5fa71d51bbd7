#pragma once
// What the start-up and the progress splash share: the progress text, the
// progress fraction and the launch hand-shake.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <coroutine>
#include <vector>

namespace qel {

// Two one-shot signals: the start-up calls launch() when it is done; the
// splash plays its closing animation and calls finish() (also when it is
// removed). Only the first call of each counts.
class SplashLaunch : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;

    void launch();
    void finish();
    bool isLaunched() const { return m_launched; }
    bool isFinished() const { return m_finished; }

    // Resumes once finish() has been called (at once when it already was).
    QCoro::Task<void> finished();

signals:
    void launched();
    void finishedSignal();

private:
    bool m_launched = false;
    bool m_finished = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

extern const Provider<ValueHolder<QString>> splashProgressProvider;
extern const Provider<ValueHolder<double>> splashProgressValueProvider;
extern const Provider<SplashLaunch> splashLaunchProvider;

}  // namespace qel
