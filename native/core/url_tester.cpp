/*
 * Times one plain HTTP GET over a fresh connection. The address is first split by hand into host,
 * port and path, and a malformed one is refused before the network is touched. Connecting, sending
 * and reading then draw on one deadline, and the clock stops at the first complete line that looks
 * like an HTTP status line. Once connected, the socket is closed on success and failure alike.
 */
#include "url_tester.h"

#include "socket_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>

namespace qelcore {

std::optional<int64_t> UrlTester::measure(const std::string &url, std::string &error) {
    std::string scheme = url.substr(0, std::min<size_t>(url.size(), 7));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "http://") {
        error = "only http:// connectivity-check addresses can be measured: " + url;
        return std::nullopt;
    }
    const auto pathStart = url.find_first_of("/?#", 7);
    const std::string authority = url.substr(7, pathStart == std::string::npos ? std::string::npos : pathStart - 7);
    std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (path.front() != '/')
        path.insert(0, "/");
    std::string host = authority;
    long port = 80;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        // "[::1]:8080" has its closing bracket at 4: three characters from 1 give "::1", and the
        // port is read from 6.
        host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < authority.size() && authority[close + 1] == ':')
            port = std::strtol(authority.c_str() + close + 2, nullptr, 10);
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        // No digits after the colon gives 0, which the range check below refuses.
        port = std::strtol(authority.c_str() + colon + 1, nullptr, 10);
    }
    if (host.empty() || port < 1 || port > 65535) {
        error = "malformed connectivity-check address: " + url;
        return std::nullopt;
    }

    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::milliseconds(kTimeoutMs);
    // Never below 0, because poll takes a negative timeout as no limit.
    auto remainingMs = [&] {
        return int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
    };
    const int fd = SocketIo::connectTcp(host, uint16_t(port), -1, kTimeoutMs, error);
    if (fd < 0)
        return std::nullopt;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + authority +
                                "\r\nUser-Agent: qel-core\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    std::optional<int64_t> delay;
    if (SocketIo::sendAll(fd, request.data(), request.size(), -1, remainingMs())) {
        std::string answer;
        char chunk[1024];
        while (answer.find("\r\n") == std::string::npos && answer.size() < 4096) {
            if (SocketIo::waitFor(fd, POLLIN, -1, remainingMs()) != SocketIo::Wait::Ready)
                break;
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            // Readiness can be spurious or a signal can cut in; going round again waits only for
            // what is left of the deadline.
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got <= 0)
                break;
            answer.append(chunk, size_t(got));
        }
        // In "HTTP/1.1 200" index 9 is the first status digit and 12 the length up to the last.
        // The code itself is not judged, so a 404 is measured too.
        const bool statusLine = answer.size() >= 12 && answer.compare(0, 7, "HTTP/1.") == 0 &&
                                std::isdigit(static_cast<unsigned char>(answer[9])) &&
                                answer.find("\r\n") != std::string::npos;
        if (statusLine) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            // The client reads a delay of 0 as "not tested"; a loopback answer can
            // take less than a millisecond.
            delay = std::max<int64_t>(1, elapsed);
        } else {
            error = answer.empty() ? "no answer from " + url : "not an HTTP answer from " + url;
        }
    } else {
        error = "cannot send the request to " + url;
    }
    SocketIo::closeFd(fd);
    return delay;
}

} // namespace qelcore
