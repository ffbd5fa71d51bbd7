/*
 * Wraps TCP sockets so that calls read as blocking while the descriptors are non-blocking. Sending
 * and reading try the system call first and, when it would block, sleep in poll together with a
 * wake descriptor, so another thread can end the wait. waitFor() is the base: sendAll() and
 * connectTcp() give it a time-out per wait, while readExact() goes through waitUntil() with one
 * fixed deadline. Failures come back as false or -1, with a text where the caller passes one.
 */
#include "socket_io.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelcore {

namespace {

#ifdef MSG_NOSIGNAL
// Writing to a connection the peer has closed then fails with EPIPE instead of raising SIGPIPE,
// which by default ends the process. Where the flag is missing, newSocket() sets the matching
// socket option if there is one.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

int newSocket(int family) {
    const int fd = ::socket(family, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    return fd;
}

// The address and port of a socket address, an IPv4-mapped IPv6 address as
// the IPv4 one; nothing for other families.
bool endpointOf(const sockaddr_storage &storage, std::string &address, uint16_t &port) {
    if (storage.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&storage);
        // Raw network-order bytes, 4 or 16 of them, so an IPv4 and a true IPv6 address never
        // compare equal.
        address.assign(reinterpret_cast<const char *>(&v4->sin_addr), 4);
        port = ntohs(v4->sin_port);
        return true;
    }
    if (storage.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&storage);
        const auto *bytes = reinterpret_cast<const char *>(&v6->sin6_addr);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            address.assign(bytes + 12, 4);
        else
            address.assign(bytes, 16);
        port = ntohs(v6->sin6_port);
        return true;
    }
    return false;
}

} // namespace

void SocketIo::setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void SocketIo::closeFd(int fd) {
    if (fd >= 0)
        ::close(fd);
}

// A negative timeoutMs waits without limit, and a negative wakeFd leaves the wake descriptor out
// of the poll.
SocketIo::Wait SocketIo::waitFor(int fd, short events, int wakeFd, int timeoutMs) {
    // Fixed once, so signals cannot stretch the wait: with 1000 ms and an interruption after 300,
    // the next poll gets about 700.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int result = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : int(std::max<int64_t>(0, left.count())));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            // A failed poll is reported as Woken, which makes callers give up rather than retry.
            return Wait::Woken;
        }
        // Checked before readiness, so a busy socket cannot hide a shutdown.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return Wait::Woken;
        if (result == 0)
            return Wait::TimedOut;
        return Wait::Ready; // readiness, hang-up or error: the next call tells which
    }
}

SocketIo::Wait SocketIo::waitUntil(int fd, short events, int wakeFd, Deadline deadline) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // Also keeps a negative remainder from reaching waitFor(), which would take it as no limit.
    // The count is cut to whole milliseconds, so 0.4 ms left is already timed out.
    if (left.count() <= 0)
        return Wait::TimedOut;
    return waitFor(fd, events, wakeFd, int(std::min<int64_t>(left.count(), INT32_MAX)));
}

// timeoutMs bounds each wait for buffer space, not the whole transfer, so a slow peer that keeps
// taking bytes is not cut off. On false, part of the data may already have been sent.
bool SocketIo::sendAll(int fd, const char *data, size_t size, int wakeFd, int timeoutMs) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, kSendFlags);
        if (sent > 0) {
            // A send may take only part: if 600 of 1000 bytes go, the next round offers the
            // remaining 400.
            data += sent;
            size -= size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitFor(fd, POLLOUT, wakeFd, timeoutMs) != Wait::Ready)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads no more than `size` bytes, so whatever follows stays in the socket for the next reader.
// The deadline is a point in time, so several calls can share one budget.
bool SocketIo::readExact(int fd, char *data, size_t size, int wakeFd, Deadline deadline) {
    while (size > 0) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got > 0) {
            data += got;
            size -= size_t(got);
            continue;
        }
        // The peer closed before the full count arrived; bytes already stored in `data` are not a
        // complete item.
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (waitUntil(fd, POLLIN, wakeFd, deadline) != Wait::Ready)
            return false;
    }
    return true;
}

// Tries the resolved addresses in order and returns the first that connects, as a non-blocking
// socket the caller must close. timeoutMs applies to each address separately. errorCode may be
// null and is written only on failure.
int SocketIo::connectTcp(const std::string &host, uint16_t port, int wakeFd, int timeoutMs, std::string &error,
                         int *errorCode) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const std::string service = std::to_string(port);
    const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (resolved != 0) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(resolved);
        // Resolver codes are not errno values, so one errno stands in for them all.
        if (errorCode)
            *errorCode = EHOSTUNREACH;
        return -1;
    }
    int lastError = ECONNREFUSED;
    int connected = -1;
    for (addrinfo *ai = list; ai && connected < 0; ai = ai->ai_next) {
        const int fd = newSocket(ai->ai_family);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // Set before connect, which then returns EINPROGRESS at once and leaves the waiting to
        // waitFor(), where it can be woken or timed out.
        setNonBlocking(fd);
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            const Wait wait = waitFor(fd, POLLOUT, wakeFd, timeoutMs);
            if (wait == Wait::Woken) {
                ::close(fd);
                lastError = ECANCELED;
                // Being woken ends the whole attempt, while a time-out below only moves on to the
                // next address.
                break;
            }
            if (wait == Wait::TimedOut) {
                ::close(fd);
                lastError = ETIMEDOUT;
                continue;
            }
            // Writable means the attempt is over, not that it worked; SO_ERROR holds the outcome.
            // It is copied to errno so that the failure branch below serves immediate and delayed
            // errors alike.
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            rc = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (rc == 0) {
            // Turns off Nagle's algorithm, so small writes are not held back to be merged with
            // later ones.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            connected = fd;
        } else {
            lastError = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(list);
    if (connected < 0) {
        // Only the last failure is reported: if the first address times out and the second
        // refuses, the text says refused.
        error = "cannot connect to " + host + ":" + service + ": " + std::strerror(lastError);
        if (errorCode)
            *errorCode = lastError;
    }
    return connected;
}

int SocketIo::listenTcp(const std::string &address, uint16_t port, std::string &error) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    // Only numeric addresses are accepted; a name such as localhost fails both parses. Both
    // pointers view the same storage, and the family that parses decides the length given to bind.
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        error = "invalid listen address " + address;
        return -1;
    }
    const int fd = newSocket(family);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // Lets the port be bound again while connections of an earlier listener linger in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const std::string where = (family == AF_INET6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) < 0 || ::listen(fd, 128) < 0) {
        error = "listen tcp " + where + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // A client can vanish between poll and accept; accept then returns an error instead of
    // blocking the thread where the wake pipe cannot reach it.
    setNonBlocking(fd);
    return fd;
}

// Compares the address the socket really reached, so it does not matter which host name led there.
// False also covers a socket with no peer and families other than IPv4 and IPv6.
bool SocketIo::peerIs(int fd, const sockaddr_storage &endpoint) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return false;
    std::string peerAddress, wantedAddress;
    uint16_t peerPort = 0, wantedPort = 0;
    return endpointOf(peer, peerAddress, peerPort) && endpointOf(endpoint, wantedAddress, wantedPort) &&
           peerPort == wantedPort && peerAddress == wantedAddress;
}

} // namespace qelcore
