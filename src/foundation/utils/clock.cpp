/*
 * Supplies the process clock, a Qt-backed and a hand-driven implementation of it, and the
 * restartable Timer on top. The system clock runs callbacks from the event loop, the fake one
 * inside advance(). Timer takes the clock installed at start() and keeps a handle to it, so a
 * later stop() reaches that same clock even if another was installed since. Both clocks number
 * timers from 1, which leaves 0 to mean no timer.
 */
#include "foundation/utils/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qel {

namespace {
Clock* g_clock = nullptr;
}

Clock& Clock::instance()
{
    if (g_clock)
        return *g_clock;
    static SystemClock systemClock;
    return systemClock;
}

// The clock is not owned: it must live until another one, or nullptr, is installed.
void Clock::setInstance(Clock* clock) { g_clock = clock; }

struct SystemClock::Impl {
    QElapsedTimer elapsed;
    TimerId nextId = 1;
    std::map<TimerId, QTimer*> timers;
};

SystemClock::SystemClock() : d(std::make_unique<Impl>()) { d->elapsed.start(); }

SystemClock::~SystemClock()
{
    for (auto& [id, t] : d->timers)
        delete t;
}

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
qint64 SystemClock::elapsedMs() const { return d->elapsed.elapsed(); }

Clock::TimerId SystemClock::startTimer(qint64 ms, std::function<void()> fn, bool repeat)
{
    const TimerId id = d->nextId++;
    auto* timer = new QTimer;
    timer->setSingleShot(!repeat);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(int(std::max<qint64>(0, ms)));
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, fn = std::move(fn)] {
        if (!repeat) {
            // Forget the timer before running fn so fn may start new timers.
            auto it = d->timers.find(id);
            if (it != d->timers.end()) {
                // Deletion is deferred because this runs inside the timer's own signal, and fn is
                // stored in that connection.
                it->second->deleteLater();
                d->timers.erase(it);
            }
        }
        fn();
    });
    d->timers[id] = timer;
    timer->start();
    return id;
}

// An unknown or already fired id is ignored. A repeating timer may cancel itself from its
// callback, hence deleteLater().
void SystemClock::cancelTimer(TimerId id)
{
    auto it = d->timers.find(id);
    if (it == d->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
}

bool SystemClock::isTimerActive(TimerId id) const { return d->timers.contains(id); }

FakeClock::FakeClock(qint64 startMs) : m_start(startMs), m_now(startMs) {}

Clock::TimerId FakeClock::startTimer(qint64 ms, std::function<void()> fn, bool repeat)
{
    const TimerId id = m_nextId++;
    const qint64 delay = std::max<qint64>(0, ms);
    // A repeating timer gets a period of at least 1, or advance() would never get past it: at time
    // 1000 with ms 0 it is due at 1000, then 1001.
    m_timers[id] = Entry{m_now + delay, repeat ? std::max<qint64>(1, delay) : 0, std::move(fn)};
    return id;
}

void FakeClock::cancelTimer(TimerId id) { m_timers.erase(id); }

bool FakeClock::isTimerActive(TimerId id) const { return m_timers.contains(id); }

std::optional<qint64> FakeClock::msUntilNextTimer() const
{
    std::optional<qint64> next;
    // The result is negative when setNow() has moved time past a due timer.
    for (const auto& [id, entry] : m_timers)
        if (!next || entry.due - m_now < *next)
            next = entry.due - m_now;
    return next;
}

// Moves time from one due timer to the next, so callbacks see their own due time. From 0,
// advance(25) with a 10 ms repeating timer runs it at 10 and 20, then stops at 25. The search
// starts over after each callback, which may have started or cancelled timers.
void FakeClock::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(0, ms);
    for (;;) {
        // Earliest due timer; ids grow with start order, so ties run in start order.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_timers.end())
            break;
        // An overdue timer, possible after setNow(), must not turn time back.
        m_now = std::max(m_now, next->second.due);
        std::function<void()> fn;
        if (next->second.period > 0) {
            next->second.due += next->second.period;
            // Copied, since the callback may cancel its own timer and destroy the entry.
            fn = next->second.fn;
        } else {
            fn = std::move(next->second.fn);
            m_timers.erase(next);
        }
        fn();
    }
    m_now = target;
}

void Timer::start(qint64 ms, std::function<void()> fn, bool repeat)
{
    stop();
    Clock& clock = Clock::instance();
    m_clock = clock.handle();
    if (repeat) {
        m_id = clock.startTimer(ms, std::move(fn), true);
    } else {
        // A fired single-shot timer is no longer active.
        auto shared = std::make_shared<std::function<void()>>(std::move(fn));
        m_id = clock.startTimer(ms, [this, shared] {
            // Cleared before the call so that a start() inside the callback keeps its new id.
            // Nothing touches the Timer after the call, so the callback may destroy it.
            m_id = 0;
            (*shared)();
        });
    }
}

void Timer::stop()
{
    // A clock that is gone took its timers with it.
    if (Clock* clock = m_clock.get(); clock && m_id)
        clock->cancelTimer(m_id);
    m_id = 0;
}

bool Timer::isActive() const
{
    const Clock* clock = m_clock.get();
    return clock && m_id && clock->isTimerActive(m_id);
}

}  // namespace qel
