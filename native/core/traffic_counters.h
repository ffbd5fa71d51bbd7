#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qelcore {

// Bytes the proxy moved and the connections it holds open, shared by every
// connection thread of one running session. The session's report sleeps
// while nothing changes; the first change wakes it.
struct TrafficCounters {
    std::atomic<int64_t> uplinkTotal{0};   // client -> destination
    std::atomic<int64_t> downlinkTotal{0}; // destination -> client
    std::atomic<int64_t> connectionsIn{0};
    std::atomic<int64_t> connectionsOut{0};

    // Counts, and wakes the report if it sleeps.
    void add(std::atomic<int64_t> &counter, int64_t delta) {
        counter.fetch_add(delta);
        if (reportAsleep.load()) {
            {
                std::lock_guard lock(reportMutex);
                reportAsleep.store(false);
            }
            reportWake.notify_all();
        }
    }

    // The report's pacing and sleep (the session's).
    std::mutex reportMutex;
    std::condition_variable reportWake;
    std::atomic<bool> reportAsleep{false};
};

} // namespace qelcore
