/*
 * Serves one accepted client from its first byte to its close, as a SOCKS5 or an HTTP proxy. run
 * peeks at the first byte to choose the protocol, the chosen handler reads the request and opens
 * the upstream connection, and relay then copies bytes both ways until a side fails, both finish,
 * the connection falls idle or the wake descriptor fires. Reading the request shares one deadline
 * from the accept. The counters for open connections are raised and lowered together with the
 * descriptors they stand for.
 */
#include "proxy_connection.h"

#include "socket_io.h"
#include "traffic_counters.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace qelcore {

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kSendTimeoutMs = 30000;
constexpr size_t kMaxHeadSize = 64 * 1024;

// The cast through unsigned char is needed because tolower is undefined for negative values other
// than EOF.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Splits "host:port", "[v6]:port" or a bare host; `port` keeps its default when
// the text names none. False when the port part is not a port.
bool splitHostPort(const std::string &authority, std::string &host, uint16_t &port) {
    std::string rest;
    // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:8080"
    // gives host "::1" and rest ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
    } else {
        const auto colon = authority.rfind(':');
        // With no colon, substr up to npos takes the whole text as the host and the rest stays
        // empty.
        host = authority.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : authority.substr(colon);
    }
    if (host.empty())
        return false;
    if (rest.empty())
        return true;
    // A lone ":" is refused. At most five digits follow the colon, so the value below cannot
    // exceed 99999 and cannot overflow.
    if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6)
        return false;
    int value = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i])))
            return false;
        value = value * 10 + (rest[i] - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    // Written only once the number is known to be valid, so the caller's default survives a
    // failure.
    port = uint16_t(value);
    return true;
}

} // namespace

// Takes over clientFd, which close() closes; wakeFd is only watched and stays the caller's to
// close. The client socket is made non-blocking so that a recv with nothing to read returns EAGAIN
// instead of hanging outside the deadlines. The raised connectionsIn is lowered again in close().
ProxyConnection::ProxyConnection(int clientFd, int wakeFd, const ProxyLimits &limits,
                                 const sockaddr_storage &listener, TrafficCounters &counters)
    : m_client(clientFd), m_wake(wakeFd), m_idleTimeoutMs(limits.idleTimeoutMs),
      // One span from the accept for the whole request, however it trickles in.
      m_handshakeDeadline(std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::min(limits.handshakeTimeoutMs, limits.idleTimeoutMs))),
      m_listener(listener), m_counters(counters) {
    SocketIo::setNonBlocking(m_client);
    m_counters.add(m_counters.connectionsIn, 1);
}

ProxyConnection::~ProxyConnection() { close(); }

// Called at the end of run and again by the destructor; m_client set to -1 makes the second call
// do nothing, so the counters are lowered once.
void ProxyConnection::close() {
    if (m_client < 0)
        return;
    SocketIo::closeFd(m_client);
    m_client = -1;
    // An open m_upstream means connectUpstream succeeded and raised connectionsOut, so the two are
    // undone together.
    if (m_upstream >= 0) {
        SocketIo::closeFd(m_upstream);
        m_upstream = -1;
        m_counters.add(m_counters.connectionsOut, -1);
    }
    m_counters.add(m_counters.connectionsIn, -1);
}

void ProxyConnection::run() {
    char first = 0;
    const ssize_t peeked = [&] {
        for (;;) {
            if (SocketIo::waitUntil(m_client, POLLIN, m_wake, m_handshakeDeadline) != SocketIo::Wait::Ready)
                return ssize_t(-1);
            // Peeking leaves the byte in the socket, so the chosen handler still reads its request
            // from the start.
            const ssize_t got = ::recv(m_client, &first, 1, MSG_PEEK);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return got;
        }
    }();
    // Zero means the client closed without sending anything and -1 a timeout, a wake or an error;
    // both go straight to close().
    if (peeked == 1) {
        // SOCKS5 opens with its version byte 5, which cannot begin an HTTP method.
        if (first == 0x05)
            serveSocks5();
        else
            serveHttp();
    }
    close();
    // Set last, so whoever sees it finds the sockets closed and the counters settled.
    m_finished.store(true);
}

// On success m_upstream is open and counted; on failure it is negative and connectionsOut is
// unchanged. close() relies on this pairing.
bool ProxyConnection::connectUpstream(const std::string &host, uint16_t port, std::string &error, int *errorCode) {
    m_upstream = SocketIo::connectTcp(host, port, m_wake, kConnectTimeoutMs, error, errorCode);
    if (m_upstream < 0)
        return false;
    // Told apart by where the connection arrived, whatever name or form of
    // the address the client used.
    if (SocketIo::peerIs(m_upstream, m_listener)) {
        SocketIo::closeFd(m_upstream);
        m_upstream = -1;
        error = "the proxy does not connect to itself";
        // EACCES is what the handlers turn into a refusal by rule: 403 for HTTP, reply 2 for
        // SOCKS5.
        if (errorCode)
            *errorCode = EACCES;
        return false;
    }
    m_counters.add(m_counters.connectionsOut, 1);
    return true;
}

bool ProxyConnection::sendToClient(const std::string &data) {
    return SocketIo::sendAll(m_client, data.data(), data.size(), m_wake, kSendTimeoutMs);
}

// The length includes the added newline: "CONNECT needs host:port" has 23 characters and gives
// Content-Length 24. A failed send is ignored, as the connection is closed next either way.
void ProxyConnection::replyHttpError(int status, const char *reason, const std::string &detail) {
    const std::string body = detail + "\n";
    sendToClient("HTTP/1.1 " + std::to_string(status) + " " + reason +
                 "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n" + body);
}

void ProxyConnection::replyHttpConnectFailure(const std::string &error, int errorCode) {
    if (errorCode == EACCES)
        replyHttpError(403, "Forbidden", error);
    else
        replyHttpError(502, "Bad Gateway", error);
}

// Runs the SOCKS5 exchange: method choice, request, reply, relay. A read that fails or passes the
// deadline ends it without a reply, and run then closes the client.
void ProxyConnection::serveSocks5() {
    // Large enough for anything announced by a one-byte length, which is at most 255 bytes.
    std::array<char, 262> buffer{};
    if (!SocketIo::readExact(m_client, buffer.data(), 2, m_wake, m_handshakeDeadline))
        return;
    // Read as unsigned, since a count of 200 would be negative in a signed char.
    const auto methodCount = static_cast<unsigned char>(buffer[1]);
    if (!SocketIo::readExact(m_client, buffer.data(), methodCount, m_wake, m_handshakeDeadline))
        return;
    // Looks for method 0, no authentication, among the offered bytes only; an empty offer
    // therefore leads to the refusal below.
    const bool noAuth = std::find(buffer.begin(), buffer.begin() + methodCount, 0) != buffer.begin() + methodCount;
    if (!noAuth) {
        sendToClient(std::string("\x05\xff", 2));
        return;
    }
    // The explicit length matters: built from the literal alone, the string would end at the zero
    // byte and only one byte would be sent.
    if (!sendToClient(std::string("\x05\x00", 2)))
        return;

    // VER CMD RSV ATYP
    if (!SocketIo::readExact(m_client, buffer.data(), 4, m_wake, m_handshakeDeadline) || buffer[0] != 0x05)
        return;
    // Copied out because reading a domain name below reuses the buffer.
    const char command = buffer[1];
    const char addressType = buffer[3];
    std::string host;
    if (addressType == 0x01) {
        unsigned char v4[4];
        if (!SocketIo::readExact(m_client, reinterpret_cast<char *>(v4), 4, m_wake, m_handshakeDeadline))
            return;
        host = std::to_string(v4[0]) + "." + std::to_string(v4[1]) + "." + std::to_string(v4[2]) + "." +
               std::to_string(v4[3]);
    } else if (addressType == 0x03) {
        if (!SocketIo::readExact(m_client, buffer.data(), 1, m_wake, m_handshakeDeadline))
            return;
        const auto length = static_cast<unsigned char>(buffer[0]);
        if (!SocketIo::readExact(m_client, buffer.data(), length, m_wake, m_handshakeDeadline))
            return;
        // The name arrives without a terminating zero, so its length has to be given.
        host.assign(buffer.data(), length);
    } else if (addressType == 0x04) {
        unsigned char v6[16];
        if (!SocketIo::readExact(m_client, reinterpret_cast<char *>(v6), 16, m_wake, m_handshakeDeadline))
            return;
        char text[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET6, v6, text, sizeof text);
        host = text;
    } else {
        // Reply 8 means address type not supported. The length of such an address is unknown, so
        // the rest of the request cannot be read.
        sendToClient(std::string("\x05\x08\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        return;
    }
    unsigned char portBytes[2];
    if (!SocketIo::readExact(m_client, reinterpret_cast<char *>(portBytes), 2, m_wake, m_handshakeDeadline))
        return;
    // The port arrives high byte first: 01 bb gives 1 * 256 + 187 = 443.
    const uint16_t port = uint16_t(portBytes[0] << 8 | portBytes[1]);
    // Tested only now, so that the address and port have been read before reply 7, command not
    // supported, goes out.
    if (command != 0x01) { // only CONNECT
        sendToClient(std::string("\x05\x07\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        return;
    }
    std::string error;
    int code = 0;
    // Port 0 is refused without a connection attempt; the code then stays 0 and the client gets
    // reply 4.
    if (port == 0 || !connectUpstream(host, port, error, &code)) {
        // Maps the error to a SOCKS5 reply: 2 not allowed, 5 connection refused, 3 network
        // unreachable, and 4, host unreachable, for the rest.
        const char reply = code == EACCES         ? 0x02
                           : code == ECONNREFUSED ? 0x05
                           : code == ENETUNREACH  ? 0x03
                                                  : 0x04;
        sendToClient(std::string("\x05") + reply + std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8));
        return;
    }
    if (!sendToClient(std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10)))
        return;
    relay({});
}

// Reads up to the blank line after the headers, then either opens a tunnel for CONNECT or rewrites
// the request for its destination. Both ways end in relay, which also gets the bytes read past the
// head.
void ProxyConnection::serveHttp() {
    std::string head;
    std::array<char, 4096> chunk{};
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        // Tested before each read, so the text can pass the limit by up to one chunk, 65536 + 4096
        // bytes, if the head ends within that chunk. Body bytes that arrive with the head count
        // too.
        if (head.size() > kMaxHeadSize) {
            replyHttpError(431, "Request Header Fields Too Large", "request head too large");
            return;
        }
        if (SocketIo::waitUntil(m_client, POLLIN, m_wake, m_handshakeDeadline) != SocketIo::Wait::Ready)
            return;
        const ssize_t got = ::recv(m_client, chunk.data(), chunk.size(), 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return;
        head.append(chunk.data(), size_t(got));
        // Searches the whole text again, as the blank line's four bytes can be split between two
        // reads.
        headEnd = head.find("\r\n\r\n");
    }
    // These bytes have left the socket already, so unless they are handed to relay the start of
    // the body or tunnel would be lost.
    const std::string rest = head.substr(headEnd + 4);
    head.resize(headEnd + 2); // keep the CRLF of the last header line

    const auto lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace == std::string::npos ? 0 : firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
        replyHttpError(400, "Bad Request", "malformed request line");
        return;
    }
    const std::string method = requestLine.substr(0, firstSpace);
    const std::string target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string version = requestLine.substr(secondSpace + 1);

    std::string error;
    if (method == "CONNECT") {
        std::string host;
        // The default 0 marks a missing port, which CONNECT may not leave out.
        uint16_t port = 0;
        if (!splitHostPort(target, host, port) || port == 0) {
            replyHttpError(400, "Bad Request", "CONNECT needs host:port");
            return;
        }
        int code = 0;
        if (!connectUpstream(host, port, error, &code)) {
            replyHttpConnectFailure(error, code);
            return;
        }
        if (!sendToClient(version + " 200 Connection established\r\n\r\n"))
            return;
        relay(rest);
        return;
    }

    // A plain request must name its destination: "http://authority/path".
    if (lower(target.substr(0, 7)) != "http://") {
        replyHttpError(400, "Bad Request", "proxy requests need an absolute http:// address");
        return;
    }
    const auto pathStart = target.find_first_of("/?#", 7);
    std::string authority = target.substr(7, pathStart == std::string::npos ? std::string::npos : pathStart - 7);
    // Drops a user name and password before the last "@", so they reach neither the host lookup
    // nor an added Host header.
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string path = pathStart == std::string::npos ? "/" : target.substr(pathStart);
    if (path.front() != '/')
        path.insert(0, "/");
    std::string host;
    uint16_t port = 80;
    if (!splitHostPort(authority, host, port)) {
        replyHttpError(400, "Bad Request", "malformed destination address");
        return;
    }

    // Rebuild the head in origin form. One request per upstream connection: the
    // destination is told to close after answering, which also ends the client's
    // connection, so a following request to another host starts afresh.
    std::string forwarded = method + " " + path + " " + version + "\r\n";
    bool hasHost = false;
    size_t position = lineEnd + 2;
    while (position < head.size()) {
        // Always finds an end, because the head was cut so that its last header line keeps its
        // CRLF.
        const auto end = head.find("\r\n", position);
        const std::string line = head.substr(position, end - position);
        position = end + 2;
        const auto colon = line.find(':');
        const std::string name = lower(line.substr(0, colon));
        // These headers concern only the link between client and proxy. Proxy-Authorization in
        // particular must not reach the destination, and the old Connection would contradict the
        // one added below.
        if (name == "proxy-connection" || name == "proxy-authorization" || name == "connection" ||
            name == "keep-alive")
            continue;
        if (name == "host")
            hasHost = true;
        forwarded += line + "\r\n";
    }
    // Uses the authority as written, including a port such as ":8080".
    if (!hasHost)
        forwarded += "Host: " + authority + "\r\n";
    forwarded += "Connection: close\r\n\r\n";

    int code = 0;
    if (!connectUpstream(host, port, error, &code)) {
        replyHttpConnectFailure(error, code);
        return;
    }
    relay(forwarded + rest);
}

// Needs an open m_upstream. Bytes left over from the handshake go out first, ahead of whatever is
// still in the client's socket, and count as uplink once sent in full.
void ProxyConnection::relay(const std::string &pendingToUpstream) {
    if (!pendingToUpstream.empty()) {
        if (!SocketIo::sendAll(m_upstream, pendingToUpstream.data(), pendingToUpstream.size(), m_wake, kSendTimeoutMs))
            return;
        m_counters.add(m_counters.uplinkTotal, int64_t(pendingToUpstream.size()));
    }
    // One buffer serves both directions, since each pump sends all it has received before the next
    // one reads.
    std::vector<char> buffer(64 * 1024);
    bool clientReading = true;
    bool upstreamReading = true;
    while (clientReading || upstreamReading) {
        pollfd fds[3];
        int count = 0;
        int clientIndex = -1;
        int upstreamIndex = -1;
        // A side that has ended is left out of the poll; its socket would stay readable at end of
        // stream and make the loop spin.
        if (clientReading) {
            clientIndex = count;
            fds[count++] = {m_client, POLLIN, 0};
        }
        if (upstreamReading) {
            upstreamIndex = count;
            fds[count++] = {m_upstream, POLLIN, 0};
        }
        const int wakeIndex = count;
        fds[count++] = {m_wake, POLLIN, 0};
        // A connection that moves nothing either way is closed once idle for
        // the limit; once one side has finished, the other gets a bounded time
        // to finish too.
        const int timeout = clientReading && upstreamReading ? m_idleTimeoutMs
                                                             : std::min(kSendTimeoutMs, m_idleTimeoutMs);
        const int ready = ::poll(fds, nfds_t(count), timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        // Looked at before the sockets, so a wake ends the relay even while data keeps coming.
        if (fds[wakeIndex].revents)
            return;
        // Moves what one side has to the other; false ends the relay.
        auto pump = [&](int from, int to, bool &reading, std::atomic<int64_t> &total) {
            const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
            if (got > 0) {
                if (!SocketIo::sendAll(to, buffer.data(), size_t(got), m_wake, kSendTimeoutMs))
                    return false;
                m_counters.add(total, got);
                return true;
            }
            if (got == 0) {
                // End of stream is passed on as a half-close: a client that finishes sending still
                // gets its answer, as the other direction runs on until it ends too.
                reading = false;
                ::shutdown(to, SHUT_WR);
                return true;
            }
            // These errors only mean nothing could be read this time, so the relay goes on;
            // others, such as a reset, end it.
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        };
        // Any event counts, not just readable data: after a hang-up or an error, recv reports the
        // end or the failure. An index of -1 means that the side was not polled.
        if (clientIndex >= 0 && fds[clientIndex].revents &&
            !pump(m_client, m_upstream, clientReading, m_counters.uplinkTotal))
            return;
        if (upstreamIndex >= 0 && fds[upstreamIndex].revents &&
            !pump(m_upstream, m_client, upstreamReading, m_counters.downlinkTotal))
            return;
    }
}

} // namespace qelcore
