#pragma once
// One source of time and timers for every timing rule (delays, debounces,
// polls, graces), so tests drive time with FakeClock instead of sleeping.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qel {

class Clock {
public:
    using TimerId = quint64;

    // Refers to a clock without keeping it: empty once the clock is gone.
    // Work that may outlive the clock it started on (a request still out
    // when a test's fake clock ends) keeps one of these, not a pointer.
    class Handle {
    public:
        Handle() = default;
        Clock* get() const
        {
            const auto life = m_life.lock();
            return life ? *life : nullptr;
        }

    private:
        friend class Clock;
        explicit Handle(std::weak_ptr<Clock* const> life) : m_life(std::move(life)) {}
        std::weak_ptr<Clock* const> m_life;
    };

    Clock() : m_life(std::make_shared<Clock* const>(this)) {}
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    Handle handle() const { return Handle(m_life); }

    // Wall-clock milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
    // Monotonic milliseconds, for measuring durations.
    virtual qint64 elapsedMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Runs fn on the owning thread after ms (repeatedly when repeat is set).
    virtual TimerId startTimer(qint64 ms, std::function<void()> fn, bool repeat = false) = 0;
    virtual void cancelTimer(TimerId id) = 0;
    virtual bool isTimerActive(TimerId id) const = 0;

    // co_await clock.sleep(ms): resumes the coroutine after ms. A coroutine
    // that may outlive its object must check a QPointer after it resumes.
    auto sleep(qint64 ms)
    {
        struct Awaiter {
            Clock* clock;
            qint64 ms;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { clock->startTimer(ms, [h] { h.resume(); }); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this, ms};
    }

    // The process clock (a SystemClock unless a test installed another).
    static Clock& instance();
    // Installs a clock for the process; nullptr restores the system clock.
    static void setInstance(Clock* clock);

private:
    std::shared_ptr<Clock* const> m_life;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    qint64 nowMs() const override;
    qint64 elapsedMs() const override;
    TimerId startTimer(qint64 ms, std::function<void()> fn, bool repeat = false) override;
    void cancelTimer(TimerId id) override;
    bool isTimerActive(TimerId id) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time only moves when a test calls advance(); due timers then run in order
// of their due time (and of their start for equal times), on the caller's stack.
class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 startMs = 1'700'000'000'000);
    qint64 nowMs() const override { return m_now; }
    qint64 elapsedMs() const override { return m_now - m_start; }
    TimerId startTimer(qint64 ms, std::function<void()> fn, bool repeat = false) override;
    void cancelTimer(TimerId id) override;
    bool isTimerActive(TimerId id) const override;

    void advance(qint64 ms);
    void setNow(qint64 ms) { m_now = ms; }
    int pendingTimers() const { return int(m_timers.size()); }
    // Milliseconds until the earliest timer is due; none while no timer runs.
    // Lets a test wait until work has armed its timer before moving time.
    std::optional<qint64> msUntilNextTimer() const;

private:
    struct Entry {
        qint64 due;
        qint64 period;  // 0 for single shot
        std::function<void()> fn;
    };
    qint64 m_start;
    qint64 m_now;
    TimerId m_nextId = 1;
    std::map<TimerId, Entry> m_timers;
};

// Installs a FakeClock as the process clock for the lifetime of this object.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(qint64 startMs = 1'700'000'000'000) : m_clock(startMs) { Clock::setInstance(&m_clock); }
    ~ScopedFakeClock() { Clock::setInstance(nullptr); }
    FakeClock& operator*() { return m_clock; }
    FakeClock* operator->() { return &m_clock; }

private:
    FakeClock m_clock;
};

// A restartable single timer on the process clock; stops when destroyed.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start(qint64 ms, std::function<void()> fn, bool repeat = false);
    void stop();
    bool isActive() const;

private:
    Clock::Handle m_clock;
    Clock::TimerId m_id = 0;
};

}  // namespace qel
