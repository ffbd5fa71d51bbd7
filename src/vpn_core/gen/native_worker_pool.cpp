#include "vpn_core/gen/native_worker_pool.h"

#include <QThread>
#include <QtConcurrent>
#include <algorithm>

namespace qel {

NativeWorkerPool::NativeWorkerPool()
{
    m_pool.setMaxThreadCount(workerCount());
    // Workers keep their binding for their whole life.
    m_pool.setExpiryTimeout(-1);
    m_laneTail = QtFuture::makeReadyFuture(NativeOutcome{});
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

QFuture<NativeOutcome> NativeWorkerPool::run(Task task)
{
    return QtConcurrent::run(&m_pool, [task = std::move(task)] { return execute(task); });
}

QFuture<NativeOutcome> NativeWorkerPool::runInLane(Task task)
{
    // Tasks never throw (execute catches), so the chain never breaks.
    m_laneTail = m_laneTail.then(&m_pool, [task = std::move(task)](NativeOutcome) { return execute(task); });
    return m_laneTail;
}

}  // namespace qel
