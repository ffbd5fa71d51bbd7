#pragma once

namespace qelcore {

// How many clients one listener serves at once, how long a connection may
// move nothing before it is closed, and how long a client has, all told, to
// name its destination. Any local process can connect, so none is left
// open-ended: each connection costs a thread and two descriptors. A desktop's
// browsers keep a few dozen connections open, and one that moved nothing for
// minutes has been dropped by the other side too. A local program sends its
// request as soon as it has connected; one that sends it a byte at a time
// would otherwise keep its slot for as long as it likes.
struct ProxyLimits {
    int maxConnections = 512;
    int idleTimeoutMs = 5 * 60 * 1000;
    int handshakeTimeoutMs = 10 * 1000;
};

} // namespace qelcore
