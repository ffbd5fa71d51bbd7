/*
 * Starts a child process and turns its signals into one awaitable result. The signal handlers
 * gather output and exit data in a shared RunState, and its Gate suspends the coroutine until the
 * finish signal or a clock timer fires it. The coroutine then reads the finished flag to learn
 * which came first. The Gate has no locking, so signals, timers and the coroutine must run on one
 * thread with a running event loop.
 */
#include "core/vpn/desktop/desktop_tun_process.h"

#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"

#include <QProcess>
#include <QStringDecoder>
#include <coroutine>
#include <memory>

namespace qel {

QString completionName(DesktopTunProcessCompletion completion)
{
    return completion == DesktopTunProcessCompletion::exited ? QString::fromUtf8("exited") : QString::fromUtf8("timedOut");
}

namespace {

// One waiting coroutine, resumed by whichever event comes first. Awaited
// through wait(): the coroutine machinery may copy what it awaits.
class Gate {
public:
    auto wait()
    {
        struct Awaiter {
            Gate* gate;
            bool await_ready() const noexcept { return gate->m_open; }
            void await_suspend(std::coroutine_handle<> h) noexcept { gate->m_waiter = h; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

    // Opens the gate before resuming, so a wait that starts later passes straight through, and a
    // second fire is ignored until rearm(). The handle is cleared first because the resumed
    // coroutine can rearm and wait on this same gate before resume() returns.
    void fire()
    {
        if (m_open)
            return;
        m_open = true;
        if (auto h = std::exchange(m_waiter, nullptr))
            h.resume();
    }
    void rearm() { m_open = false; }

private:
    bool m_open = false;
    std::coroutine_handle<> m_waiter;
};

// Held by shared_ptr in the coroutine and in each signal and timer callback, so whichever runs
// last still finds it alive.
struct RunState {
    QByteArray out;
    QByteArray err;
    bool readFailed = false;
    bool finished = false;
    int exitCode = 0;
    Gate gate;
};

// The coroutine can finish while the process is still emitting finished, so the object is
// disconnected now and deleted from the event loop later; deleting it at once would destroy the
// sender in mid-signal.
struct ProcessDeleter {
    void operator()(QProcess* p) const
    {
        p->disconnect();
        p->deleteLater();
    }
};

QString decode(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    // Stateless makes a sequence cut off at the end count as malformed instead of being held back
    // for a next call that never comes.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

}  // namespace

QCoro::Task<DesktopTunProcessResult> runDesktopTunProcess(QString executable, QStringList arguments,
                                                         qint64 timeLimitMs, QStringConverter::Encoding encoding)
{
    Clock& clock = Clock::instance();
    std::unique_ptr<QProcess, ProcessDeleter> proc(new QProcess);
    auto state = std::make_shared<RunState>();
    QProcess* p = proc.get();

    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p, state] { state->out += p->readAllStandardOutput(); });
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, state] { state->err += p->readAllStandardError(); });
    QObject::connect(p, &QProcess::errorOccurred, p, [state](QProcess::ProcessError e) {
        if (e == QProcess::ReadError)
            state->readFailed = true;
    });
    // Drains the remaining output before firing, because fire() resumes the coroutine inside this
    // call and the result is built from these fields. Firing must stay last.
    QObject::connect(p, &QProcess::finished, p, [p, state](int code, QProcess::ExitStatus) {
        state->out += p->readAllStandardOutput();
        state->err += p->readAllStandardError();
        state->exitCode = code;
        state->finished = true;
        state->gate.fire();
    });

    // Waits only for the exec itself (the child reports it at once); the
    // coroutine form of this wait misses a start that has already happened.
    p->start(executable, arguments);
    if (!p->waitForStarted(10'000))
        throw QelError(QString::fromUtf8("cannot start %1: %2").arg(executable, p->errorString()));

    bool timedOut = false;
    if (!state->finished) {
        Clock::TimerId limit = 0;
        if (timeLimitMs >= 0)
            limit = clock.startTimer(timeLimitMs, [state] { state->gate.fire(); });
        co_await state->gate.wait();
        if (limit)
            clock.cancelTimer(limit);
    }
    // The gate does not say who fired it. An unset flag here means the timer won, and the run
    // stays timed out even if the child exits during the grace second.
    if (!state->finished) {
        timedOut = true;
        state->gate.rearm();
        p->terminate();
        const auto grace = clock.startTimer(1000, [state] { state->gate.fire(); });
        co_await state->gate.wait();
        clock.cancelTimer(grace);
        if (!state->finished) {
            state->gate.rearm();
            p->kill();
            co_await state->gate.wait();  // SIGKILL cannot be ignored; this only reaps the child
        }
    }

    DesktopTunProcessResult result;
    result.completion = timedOut ? DesktopTunProcessCompletion::timedOut : DesktopTunProcessCompletion::exited;
    // A command that exits with 3 gives 3, while one ended by a signal before the limit gives -1.
    if (!timedOut)
        result.exitCode = p->exitStatus() == QProcess::NormalExit ? state->exitCode : -1;
    result.stdoutText = decode(state->out, encoding);
    result.stderrText = decode(state->err, encoding);
    result.outputReadFailed = state->readFailed;
    co_return result;
}

}  // namespace qel
