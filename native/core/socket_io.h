#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qelcore {

// Small blocking helpers over non-blocking sockets. Every wait also watches
// `wakeFd` (a pipe the owner writes to when it shuts down; -1 for none), so a
// shutdown interrupts any thread waiting in them.
class SocketIo {
public:
    enum class Wait { Ready, TimedOut, Woken };

    static Wait waitFor(int fd, short events, int wakeFd, int timeoutMs);
    // Sends the whole buffer; false on error, shutdown or a peer that stops reading
    // for `timeoutMs`.
    static bool sendAll(int fd, const char *data, size_t size, int wakeFd, int timeoutMs);
    // Reads exactly `size` bytes; false on EOF, error, time-out or shutdown.
    static bool readExact(int fd, char *data, size_t size, int wakeFd, int timeoutMs);
    // Resolves `host` and connects to the first address that answers. Gives a
    // non-blocking socket, or -1 with `error` set.
    static int connectTcp(const std::string &host, uint16_t port, int wakeFd, int timeoutMs, std::string &error,
                          int *errorCode = nullptr);
    // A listening socket on a numeric address; -1 with `error` set.
    static int listenTcp(const std::string &address, uint16_t port, std::string &error);
    static void setNonBlocking(int fd);
    static void closeFd(int fd);
};

} // namespace qelcore
