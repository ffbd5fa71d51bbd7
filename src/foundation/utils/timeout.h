#pragma once
// Waiting with a limit: the limit only stops the waiting; the awaited work
// goes on and its late result still lands wherever it writes it.

#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"

#include <QCoro/QCoroTask>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

namespace qel {

// Thrown by withTimeoutOrThrow when the limit passes first.
class TimeoutError : public QelError {
public:
    explicit TimeoutError(qint64 ms)
        : QelError(QStringLiteral("TimeoutException after 0:00:%1: Future not completed")
                       .arg(QString::number(ms / 1000.0, 'f', 6).rightJustified(9, u'0')))
    {
    }
};

namespace detail {

template <class T>
struct RaceState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    Clock::TimerId timer = 0;
    Clock::Handle clock;

    void finish()
    {
        done = true;
        if (auto h = std::exchange(waiter, nullptr))
            h.resume();
    }
};

template <class T>
QCoro::Task<void> runRace(std::shared_ptr<RaceState<T>> state, QCoro::Task<T> task)
{
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    if (state->done)
        co_return;
    if (Clock* clock = state->clock.get())
        clock->cancelTimer(state->timer);
    state->finish();
}

template <class T>
auto awaitRace(std::shared_ptr<RaceState<T>> state)
{
    struct Awaiter {
        std::shared_ptr<RaceState<T>> s;
        bool await_ready() const noexcept { return s->done; }
        void await_suspend(std::coroutine_handle<> h) { s->waiter = h; }
        void await_resume() const noexcept {}
    };
    return Awaiter{std::move(state)};
}

template <class T, class Task>
QCoro::Task<std::optional<T>> race(Task task, qint64 ms)
{
    auto state = std::make_shared<RaceState<T>>();
    Clock& clock = Clock::instance();
    state->clock = clock.handle();
    std::weak_ptr<RaceState<T>> weak = state;
    state->timer = clock.startTimer(ms, [weak] {
        auto s = weak.lock();
        if (!s || s->done)
            return;
        s->timedOut = true;
        s->finish();
    });
    runRace<T>(state, std::move(task));
    co_await awaitRace<T>(state);
    if (state->timedOut)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

inline QCoro::Task<Unit> asUnit(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return Unit{};
}

}  // namespace detail

// The task's value, or nothing when `ms` pass first. An error of the task
// before the limit is rethrown.
template <class T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, qint64 ms)
{
    return detail::race<T>(std::move(task), ms);
}

// For tasks without a value: true when the task finished within the limit.
inline QCoro::Task<bool> withTimeout(QCoro::Task<void> task, qint64 ms)
{
    auto r = co_await detail::race<Unit>(detail::asUnit(std::move(task)), ms);
    co_return r.has_value();
}

// The task's value; throws TimeoutError when `ms` pass first.
template <class T>
QCoro::Task<T> withTimeoutOrThrow(QCoro::Task<T> task, qint64 ms)
{
    auto r = co_await detail::race<T>(std::move(task), ms);
    if (!r)
        throw TimeoutError(ms);
    co_return std::move(*r);
}

}  // namespace qel
