#pragma once

#include <atomic>
#include <cstdint>

namespace qelcore {

// Bytes the proxy moved and the connections it holds open, shared by every
// connection thread of one running session.
struct TrafficCounters {
    std::atomic<int64_t> uplinkTotal{0};   // client -> destination
    std::atomic<int64_t> downlinkTotal{0}; // destination -> client
    std::atomic<int64_t> connectionsIn{0};
    std::atomic<int64_t> connectionsOut{0};
};

} // namespace qelcore
