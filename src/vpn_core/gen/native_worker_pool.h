#pragma once
// The background workers on which every blocking call into the tunnel core
// runs: max(1, processors / 2) threads fed from one first-in-first-out queue.
// Each worker loads its own binding on its first task. Calls that change the
// core's lifecycle go through one lane so that they reach the core in the
// order they were made (a stop never overtakes a start).

#include "core/utils/result.h"
#include "vpn_core/gen/singbox_native_library.h"

#include <QFuture>
#include <QThreadPool>
#include <functional>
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

    // Queues task for the next free worker.
    QFuture<NativeOutcome> run(Task task);
    // Queues task behind every lifecycle task queued before it.
    QFuture<NativeOutcome> runInLane(Task task);

private:
    NativeWorkerPool();
    static NativeOutcome execute(const Task& task);

    QThreadPool m_pool;
    QFuture<NativeOutcome> m_laneTail;
};

}  // namespace qel
