#pragma once
// The background workers on which every blocking call into the tunnel core
// runs: max(1, processors / 2) threads fed from one first-in-first-out queue.
// Each worker loads its own binding on its first task. Calls that change the
// core's lifecycle go through one lane so that they reach the core in the
// order they were made (a stop never overtakes a start).

#include "foundation/utils/result.h"
#include "vpn_core/gen/singbox_native_library.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace qel {

// What a task left behind: the core's text (empty for success), or the error
// thrown on the way (library missing, symbol missing, null result).
struct NativeOutcome {
    QString text;
    std::optional<ErrorInfo> thrown;
};

class NativeWorkerPool {
public:
    using Task = std::function<QString(SingboxNativeLibrary&)>;

    // The process pool, created on first use.
    static NativeWorkerPool& instance();
    static int workerCount();

    // The binding of the calling thread, loaded on its first use there. Throws
    // when the library cannot be loaded (a later call tries again).
    static SingboxNativeLibrary& threadLibrary();

    // UI thread. Queues task for the next free worker at once.
    QCoro::Task<NativeOutcome> run(Task task);
    // UI thread. Queues task once every lifecycle task made before it has
    // finished; the place in the lane is taken when the call is made.
    QCoro::Task<NativeOutcome> runInLane(Task task);

private:
    // One place in the lane: done when its task has finished; the next
    // place's coroutine waits on it.
    struct LaneTicket {
        bool done = false;
        std::coroutine_handle<> waiter;
        void finish();
    };

    NativeWorkerPool();
    static NativeOutcome execute(const Task& task);
    QFuture<NativeOutcome> submit(Task task);

    QThreadPool m_pool;
    std::shared_ptr<LaneTicket> m_laneTail;
};

}  // namespace qel
