#pragma once

namespace qelcore {

// How many clients one listener serves at once and how long a connection may
// move nothing before it is closed. Any local process can connect, so neither
// is left open-ended: each connection costs a thread and two descriptors. A
// desktop's browsers keep a few dozen connections open, and one that moved
// nothing for minutes has been dropped by the other side too.
struct ProxyLimits {
    int maxConnections = 512;
    int idleTimeoutMs = 5 * 60 * 1000;
};

} // namespace qelcore
