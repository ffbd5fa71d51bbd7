#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace qelcore {

// Small blocking helpers over non-blocking sockets. Every wait also watches
// `wakeFd` (a pipe the owner writes to when it shuts down; -1 for none), so a
// shutdown interrupts any thread waiting in them.
class SocketIo {
public:
    enum class Wait { Ready, TimedOut, Woken };
    using Deadline = std::chrono::steady_clock::time_point;

    static Wait waitFor(int fd, short events, int wakeFd, int timeoutMs);
    // The same with a point in time; TimedOut at once when it has passed.
    static Wait waitUntil(int fd, short events, int wakeFd, Deadline deadline);
    // Sends the whole buffer; false on error, shutdown or a peer that stops reading
    // for `timeoutMs`.
    static bool sendAll(int fd, const char *data, size_t size, int wakeFd, int timeoutMs);
    // Reads exactly `size` bytes; false on EOF, error, shutdown or when they
    // have not all come by `deadline`.
    static bool readExact(int fd, char *data, size_t size, int wakeFd, Deadline deadline);
    // Resolves `host` and connects to the first address that answers. Gives a
    // non-blocking socket, or -1 with `error` set.
    static int connectTcp(const std::string &host, uint16_t port, int wakeFd, int timeoutMs, std::string &error,
                          int *errorCode = nullptr);
    // A listening socket on a numeric address; -1 with `error` set.
    static int listenTcp(const std::string &address, uint16_t port, std::string &error);
    // Whether the connected socket's other end is `endpoint` (an address and
    // port as getsockname gives them); an IPv4 address written as IPv6
    // counts as itself.
    static bool peerIs(int fd, const sockaddr_storage &endpoint);
    static void setNonBlocking(int fd);
    static void closeFd(int fd);
};

} // namespace qelcore
