#pragma once
// Shared pieces of the connect, statistics and history tests: a container
// over a preferences file in a temporary folder, and running tasks to their
// end (also while a fake clock holds the time).

#include "support/await.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <exception>
#include <optional>

namespace qel::test {


// A task started now and watched to its end: done(), the error it threw.
class Running {
public:
    explicit Running(QCoro::Task<void> task) : m_state(std::make_shared<State>())
    {
        drive(m_state, std::move(task));
    }
    bool done() const { return m_state->done; }
    std::exception_ptr error() const { return m_state->error; }
    // Moves the fake clock in small steps, letting events run, until the task ended or ms passed.
    bool finishWithin(FakeClock& clock, qint64 ms, qint64 step = 10)
    {
        for (qint64 t = 0; !done() && t <= ms; t += step) {
            QCoreApplication::processEvents();
            clock.advance(step);
            QCoreApplication::processEvents();
        }
        return done();
    }

private:
    struct State {
        bool done = false;
        std::exception_ptr error;
    };
    static QCoro::Task<void> drive(std::shared_ptr<State> s, QCoro::Task<void> task)
    {
        try {
            co_await std::move(task);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    }
    std::shared_ptr<State> m_state;
};

// One container whose preferences live in a temporary folder (no secure store).
struct PrefsFixture {
    QTemporaryDir dir;
    ProviderContainer container;
    PreferencesStorePtr store;

    PrefsFixture()
    {
        container.overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider, [this] {
            PreferencesConfig config;
            config.filePath = dir.filePath(QStringLiteral("preferences.json"));
            config.withoutSecureStore = true;
            return new ValueHolder<PreferencesConfig>(config);
        });
        store = await(awaitSharedPreferences(container));
    }
};

}  // namespace qel::test
