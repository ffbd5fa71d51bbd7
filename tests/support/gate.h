#pragma once
// Tests: a gate that work waits at until the test opens it, so a test can
// hold an operation at a known point instead of hoping it is still under way.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <memory>

namespace qel::test {

class Gate {
public:
    Gate() : m_state(std::make_shared<State>()) { m_state->promise.start(); }
    ~Gate() { open(); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // Resumes everything waiting, and lets later passes through at once.
    void open()
    {
        if (m_state->open)
            return;
        m_state->open = true;
        m_state->promise.finish();
    }
    bool isOpen() const { return m_state->open; }
    // How many are waiting at the gate now.
    int waiting() const { return m_state->waiting; }

    // Waiters keep the gate's state, so one resumed after the gate is gone
    // touches nothing freed.
    QCoro::Task<void> pass()
    {
        const std::shared_ptr<State> state = m_state;
        if (state->open)
            co_return;
        ++state->waiting;
        const QFuture<void> opened = state->promise.future();
        co_await opened;
        --state->waiting;
    }

private:
    struct State {
        QPromise<void> promise;
        bool open = false;
        int waiting = 0;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace qel::test
