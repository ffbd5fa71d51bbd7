#include "vpn_core/gen/native_worker_pool.h"

#include <QCoro/QCoroFuture>
#include <QThread>
#include <QtConcurrent>
#include <algorithm>

namespace qel {

NativeWorkerPool::NativeWorkerPool()
{
    m_pool.setMaxThreadCount(workerCount());
    // Workers keep their binding for their whole life.
    m_pool.setExpiryTimeout(-1);
    m_laneTail = std::make_shared<LaneTicket>();
    m_laneTail->done = true;
}

NativeWorkerPool& NativeWorkerPool::instance()
{
    // Never destroyed: a worker may still be inside the core at exit.
    static auto* pool = new NativeWorkerPool();
    return *pool;
}

int NativeWorkerPool::workerCount() { return std::max(1, QThread::idealThreadCount() / 2); }

SingboxNativeLibrary& NativeWorkerPool::threadLibrary()
{
    thread_local std::unique_ptr<SingboxNativeLibrary> library;
    if (!library)
        library = SingboxNativeLibrary::load();
    return *library;
}

NativeOutcome NativeWorkerPool::execute(const Task& task)
{
    NativeOutcome outcome;
    try {
        outcome.text = task(threadLibrary());
    } catch (...) {
        outcome.thrown = currentErrorInfo();
    }
    return outcome;
}

QFuture<NativeOutcome> NativeWorkerPool::submit(Task task)
{
    return QtConcurrent::run(&m_pool, [task = std::move(task)] { return execute(task); });
}

// The awaited values are named locals: no temporaries live across a suspension.
QCoro::Task<NativeOutcome> NativeWorkerPool::run(Task task)
{
    QFuture<NativeOutcome> future = submit(std::move(task));
    const NativeOutcome outcome = co_await future;
    co_return outcome;
}

void NativeWorkerPool::LaneTicket::finish()
{
    done = true;
    if (auto next = std::exchange(waiter, nullptr))
        next.resume();
}

QCoro::Task<NativeOutcome> NativeWorkerPool::runInLane(Task task)
{
    // Taken before the first suspension, so the lane keeps the order of the calls.
    const auto previous = std::exchange(m_laneTail, std::make_shared<LaneTicket>());
    const auto mine = m_laneTail;
    struct Wait {
        std::shared_ptr<LaneTicket> ticket;
        bool await_ready() const noexcept { return ticket->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { ticket->waiter = h; }
        void await_resume() const noexcept {}
    };
    Wait turn{previous};
    co_await turn;
    // execute() catches everything, so this always finishes its place.
    QFuture<NativeOutcome> future = submit(std::move(task));
    const NativeOutcome outcome = co_await future;
    mine->finish();
    co_return outcome;
}

}  // namespace qel
